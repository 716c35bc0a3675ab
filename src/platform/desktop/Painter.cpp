/*
 * Draws quads and texts through an SDL_Renderer, joining neighbours into one SDL_RenderGeometry
 * call where it can. Each draw saves the renderer's state, walks the items of its passes and puts
 * the state back. An item becomes four vertices with a texture, a blend mode and a clip; vertices
 * gather in shared buffers while these three stay the same and are submitted when one changes. So
 * beginRun must come before addQuad, and the buffers must be flushed before the target changes.
 * Items have y growing upward, the renderer downward.
 */
#include "platform/desktop/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "platform/render/Texture.h"

namespace desktop {

namespace {

// Rounded half up, as lround rounds the numbers from 0 to 255, without a call into libm per channel.
Uint8 toByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color toColor(const engine::Color& c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

engine::Vector2 minus(engine::Vector2 a, engine::Vector2 b) { return {a.x - b.x, a.y - b.y}; }
engine::Vector2 plus(engine::Vector2 a, engine::Vector2 b) { return {a.x + b.x, a.y + b.y}; }
engine::Vector2 times(engine::Vector2 a, float s) { return {a.x * s, a.y * s}; }
float length(engine::Vector2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// How far into the rectangle's free room the block sits: 0 at the left (top), 1 at the right (bottom).
float horizontalShare(render::TextAlign a) {
    using A = render::TextAlign;
    if (a == A::Top || a == A::Center || a == A::Bottom) return 0.5f;
    if (a == A::TopRight || a == A::Right || a == A::BottomRight) return 1;
    return 0;
}
float verticalShare(render::TextAlign a) {
    using A = render::TextAlign;
    if (a == A::Left || a == A::Center || a == A::Right) return 0.5f;
    if (a == A::BottomLeft || a == A::Bottom || a == A::BottomRight) return 1;
    return 0;
}
SDL_BlendMode sdlBlend(render::BlendMode mode) {
    switch (mode) {
    case render::BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case render::BlendMode::Multiply: return SDL_BLENDMODE_MUL;
    // Premultiplied pictures come straight (their colours divided by their alpha): the software
    // renderer blends no other way, and a window draws what a screenshot shows.
    case render::BlendMode::Premultiplied:
    case render::BlendMode::Normal: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// A premultiplied plain colour as its straight-alpha equal.
engine::Color straight(engine::Color c) {
    // Alpha 0 would divide by zero, and alpha 1 changes nothing. Premultiplied (0.25, 0.5, 0, 0.5)
    // becomes (0.5, 1, 0, 0.5); min holds back colours brighter than their alpha.
    if (c.a <= 0 || c.a >= 1) return c;
    return {std::min(1.0f, c.r / c.a), std::min(1.0f, c.g / c.a), std::min(1.0f, c.b / c.a), c.a};
}

LineAlign lineAlign(render::TextAlign a) {
    const float share = horizontalShare(a);
    return share == 0 ? LineAlign::Left : share == 1 ? LineAlign::Right : LineAlign::Center;
}

} // namespace

Painter::Painter(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts), sprites_(renderer), texts_(renderer, fonts), textures_(renderer) {}

Painter::SavedState Painter::begin() {
    stats_ = {};
    // Entries are keyed by a sprite's bare address, which another sprite may get once the first is
    // freed, so none is kept from one draw to the next.
    places_.fill({});
    SavedState saved;
    saved.target = SDL_GetRenderTarget(renderer_);
    SDL_RenderGetViewport(renderer_, &saved.viewport);
    saved.clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &saved.clip);
    SDL_GetRenderDrawBlendMode(renderer_, &saved.blend);
    return saved;
}

void Painter::end(const SavedState& saved) {
    // The target goes back first because SDL changes the viewport and the clip along with it; set
    // earlier, these would apply to the pass's target instead.
    if (SDL_GetRenderTarget(renderer_) != saved.target) SDL_SetRenderTarget(renderer_, saved.target);
    SDL_RenderSetViewport(renderer_, &saved.viewport);
    SDL_RenderSetClipRect(renderer_, saved.clipped ? &saved.clip : nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, saved.blend);
    texts_.endFrame();
    fonts_.endFrame();
    // Sprites of unloaded bundles and textures that went give their room back now and then.
    if (++frames_ % 60 == 0) {
        sprites_.sweep();
        textures_.sweep();
    }
}

void Painter::draw(const render::DrawList& list, int screenWidth, int screenHeight) {
    const SavedState saved = begin();
    drawItems(list, 0, list.items.size(), screenWidth, screenHeight);
    stats_.passes = 1;
    end(saved);
}

void Painter::draw(const render::Frame& frame, int screenWidth, int screenHeight) {
    const SavedState saved = begin();
    for (const render::FramePass& pass : frame.passes) {
        // A pass without a target draws where the caller was drawing when draw began, which need
        // not be the window.
        SDL_Texture* target = pass.target ? textures_.target(pass.target) : saved.target;
        // A target whose texture cannot be had drops its whole pass: neither its clear nor its
        // items are drawn, and stats_.passes does not count it.
        if (pass.target && !target) continue;
        if (SDL_GetRenderTarget(renderer_) != target) SDL_SetRenderTarget(renderer_, target);
        const int w = pass.target ? pass.target->width() : screenWidth;
        const int h = pass.target ? pass.target->height() : screenHeight;
        drawingInto_ = pass.target.get();
        // The size is set before the clear because clearViewport goes through toClip, which clamps
        // and flips with it; drawItems sets it again only afterwards.
        width_ = w;
        height_ = h;
        if (pass.clear) clearViewport(pass.viewport, pass.clearColor);
        drawItems(frame.list, pass.begin, pass.end, w, h);
        ++stats_.passes;
    }
    drawingInto_ = nullptr;
    end(saved);
}

// Returns width * height * 4 bytes, in the order R, G, B, A and with no padding between rows: a
// target of 2 by 3 pixels gives 24. The bytes are all zero when there is no texture for the
// target.
std::vector<std::uint8_t> Painter::readTarget(const std::shared_ptr<render::Texture>& target) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(target->width()) *
                                   static_cast<std::size_t>(target->height()) * 4);
    SDL_Texture* texture = textures_.target(target);
    if (!texture) return rgba;
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), target->width() * 4) != 0) {
        SDL_SetRenderTarget(renderer_, before);
        throw std::runtime_error("render target " + target->name() + " cannot be read back: " + SDL_GetError());
    }
    SDL_SetRenderTarget(renderer_, before);
    return rgba;
}

void Painter::clearViewport(const engine::Rect& viewport, const engine::Color& color) {
    SDL_Rect r;
    if (!toClip(viewport, r)) return;
    // Takes off a clip left over from earlier drawing, which would cut the fill short.
    SDL_RenderSetClipRect(renderer_, nullptr);
    appliedClip_ = {-1, -1, -1, -1};
    const SDL_Color c = toColor(color);
    // Set, not blended: a camera's background replaces what was there, alpha and all.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    ++stats_.clears;
}

void Painter::drawItems(const render::DrawList& list, std::size_t first, std::size_t last, int width, int height) {
    width_ = width;
    height_ = height;
    lastClip_ = {-1, -1, -1, -1};
    SDL_RenderSetViewport(renderer_, nullptr);
    // toClip never gives a negative width, so this value matches no run's clip and the first flush
    // sets its own.
    appliedClip_ = {-1, -1, -1, -1};
    runTexture_ = nullptr;
    last = std::min(last, list.items.size());
    for (std::size_t i = first; i < last; ++i) {
        if (const auto* quad = std::get_if<render::QuadItem>(&list.items[i])) drawQuad(*quad);
        else drawText(std::get<render::TextItem>(list.items[i]));
    }
    // Submits the last run while this pass's target is still set; left waiting, its quads would
    // land in the target of the next pass.
    flush();
}

// Cuts the clip to the screen and flips it to SDL's top-left origin; false means that no pixel is
// left, and out is then untouched. On a screen 720 high, y from 100 to 300 gives a top of 720 -
// 300 = 420 and a height of 200.
bool Painter::toClip(const engine::Rect& clip, SDL_Rect& out) const {
    // Pixels whose centre lies inside the clip rectangle.
    const long left = std::lround(std::max(clip.x, 0.0f));
    const long right = std::lround(std::min(clip.xMax(), static_cast<float>(width_)));
    const long bottom = std::lround(std::max(clip.y, 0.0f));
    const long top = std::lround(std::min(clip.yMax(), static_cast<float>(height_)));
    if (right <= left || top <= bottom) return false;
    out = {static_cast<int>(left), height_ - static_cast<int>(top), static_cast<int>(right - left),
           static_cast<int>(top - bottom)};
    return true;
}

// Lets the next quads join the waiting ones, or submits those first if the texture, blend mode or
// clip differs. Only neighbours join, which keeps the drawing order: textures A, A, B, A need
// three submissions.
void Painter::beginRun(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Rect& clip) {
    if (!indices_.empty() && texture == runTexture_ && blend == runBlend_ && sameRect(clip, runClip_)) return;
    flush();
    runTexture_ = texture;
    runBlend_ = blend;
    runClip_ = clip;
}

void Painter::flush() {
    if (indices_.empty()) return;
    if (!sameRect(runClip_, appliedClip_)) {
        SDL_RenderSetClipRect(renderer_, &runClip_);
        appliedClip_ = runClip_;
    }
    // Textured quads blend by their texture's mode, plain ones by the draw blend mode.
    if (runTexture_)
        SDL_SetTextureBlendMode(runTexture_, runBlend_);
    else
        SDL_SetRenderDrawBlendMode(renderer_, runBlend_);
    SDL_RenderGeometry(renderer_, runTexture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.submissions;
    if (recorder_) recorder_->push_back({runTexture_, runClip_, vertices_, indices_, runBlend_});
    vertices_.clear();
    indices_.clear();
}

void Painter::drawQuad(const render::QuadItem& quad) {
    if (quad.color.a <= 0) return;
    // A pass cannot show what it draws into.
    if (quad.texture && quad.texture.get() == drawingInto_) return;
    // Quads of one camera or canvas share their clip: it is converted once for a run of them.
    if (!(quad.clip == lastClip_)) {
        lastClip_ = quad.clip;
        lastClipShown_ = toClip(quad.clip, lastSdlClip_);
    }
    if (!lastClipShown_) return;
    const SDL_Rect& clip = lastSdlClip_;
    const bool premultiplied = quad.blend == render::BlendMode::Premultiplied;
    SpriteAtlas::Place place;
    // A sprite goes before a texture when both are set, and a quad with neither is a plain colour.
    // A picture that cannot be found skips the quad, which would otherwise be drawn as a plain
    // rectangle.
    if (quad.sprite) {
        place = placeOf(quad.sprite, premultiplied);
        if (!place.texture) return;
    } else if (quad.texture) {
        place.texture = textures_.find(quad.texture, premultiplied);
        if (!place.texture) return;
    }
    beginRun(place.texture, sdlBlend(quad.blend), clip);
    // Only a plain colour is divided by its alpha here; a textured quad's colour goes on as it is,
    // and its picture was asked for in straight form above.
    const SDL_Color color = toColor(premultiplied && !place.texture ? straight(quad.color) : quad.color);
    const float du = place.u1 - place.u0;
    const float dv = place.v1 - place.v0;
    std::array<SDL_Vertex, 4> v;
    for (std::size_t i = 0; i < 4; ++i) {
        // The quad's own coordinates are mapped into the part of the texture that place names:
        // with u0 0.25 and u1 0.5, a uv.x of 0.5 becomes 0.375.
        v[i] = {toRenderer(quad.corners[i]), color, {place.u0 + quad.uv[i].x * du, place.v0 + quad.uv[i].y * dv}};
    }
    addQuad(v);
    ++stats_.quads;
}

const SpriteAtlas::Place& Painter::placeOf(const std::shared_ptr<bundle::Sprite>& sprite, bool straight) {
    // Each address has one slot: another sprite that falls on it replaces the first, which then
    // costs a new lookup when it comes again. The shift drops the low address bits, which
    // alignment leaves mostly the same. The returned reference shows this sprite only until the
    // slot is replaced, so drawQuad copies it.
    CachedPlace& cached = places_[(reinterpret_cast<std::uintptr_t>(sprite.get()) >> 4) % places_.size()];
    if (cached.sprite != sprite.get() || cached.straight != straight)
        cached = {sprite.get(), straight, sprites_.find(sprite, straight)};
    return cached.place;
}

void Painter::addQuad(std::array<SDL_Vertex, 4> v) {
    // SDL's software renderer draws an upright rectangle as a copy of the texture, and takes its
    // texture coordinates right only from corners given top-left, top-right, bottom-right,
    // bottom-left on the screen; so every upright quad comes in that order, whatever its
    // mirroring. Others come in their own order, upper-left first.
    const SDL_FPoint a = v[0].position, b = v[1].position, c = v[2].position, d = v[3].position;
    if (a.x == b.x && c.x == d.x && b.y == c.y && a.y == d.y && a.x < c.x && b.y < a.y) {
        // Upright and unmirrored, as most quads are: lower-left, upper-left, upper-right,
        // lower-right become upper-left, upper-right, lower-right, lower-left.
        const int first = static_cast<int>(vertices_.size());
        vertices_.insert(vertices_.end(), {v[1], v[2], v[3], v[0]});
        indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        return;
    }
    const auto [minX, maxX] = std::minmax({v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x});
    const auto [minY, maxY] = std::minmax({v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y});
    std::array<int, 4> order{1, 2, 3, 0};
    std::array<int, 4> found{-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint p = v[static_cast<std::size_t>(i)].position;
        const bool left = p.x == minX, right = p.x == maxX, top = p.y == minY, bottom = p.y == maxY;
        // A corner of an upright rectangle lies on just one vertical and one horizontal extreme.
        // On neither, the quad is turned; on both, it has no width or no height. The default order
        // then stays.
        if (left == right || top == bottom) break;
        // A quad mirrored left to right, with corners (30, 20), (30, 10), (10, 10) and (10, 20),
        // gives the order 2, 1, 0, 3. Each vertex keeps its own texture coordinates, so the
        // picture stays mirrored.
        found[static_cast<std::size_t>(top ? (left ? 0 : 1) : (right ? 2 : 3))] = i;
    }
    if (std::find(found.begin(), found.end(), -1) == found.end()) order = found;
    const int first = static_cast<int>(vertices_.size());
    for (int i : order) vertices_.push_back(v[static_cast<std::size_t>(i)]);
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
}

void Painter::drawText(const render::TextItem& text) {
    if (text.text.empty() || (text.color.a <= 0 && (!text.outlined || text.outlineColor.a <= 0))) return;
    SDL_Rect clip;
    if (!toClip(text.clip, clip)) return;
    // The rectangle's own axes on the screen, so that a turned or mirrored text follows them.
    const engine::Vector2 upperLeft = text.corners[1];
    const engine::Vector2 across = minus(text.corners[2], upperLeft);
    const engine::Vector2 down = minus(text.corners[0], upperLeft);
    const float width = length(across);
    const float height = length(down);
    const engine::Vector2 unitAcross = width > 0 ? times(across, 1 / width) : engine::Vector2{1, 0};
    const engine::Vector2 unitDown = height > 0 ? times(down, 1 / height) : engine::Vector2{0, -1};

    // The key holds what shapes the block but not its colour, so the outline and the text can
    // share one texture.
    TextKey key;
    key.font = text.font.get();
    key.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * text.pixelScale)));
    key.layout.wrapWidth = std::max(1, static_cast<int>(std::lround(width)));
    key.layout.align = lineAlign(text.alignment);
    key.layout.lineSpacing = text.lineSpacing;
    key.text = text.text;
    const TextTextures::Texture& block = texts_.find(text.font, key);
    if (!block.texture) return;

    const auto bw = static_cast<float>(block.width);
    const auto bh = static_cast<float>(block.height);
    // The layout has aligned the lines to each other; here the block as a whole is placed. A block
    // 120 wide, centred in 200, starts 40 in; centred in 100 it starts 10 before the edge and
    // sticks out on both sides, cut only by the clip.
    engine::Vector2 origin = plus(upperLeft, plus(times(unitAcross, (width - bw) * horizontalShare(text.alignment)),
                                                  times(unitDown, (height - bh) * verticalShare(text.alignment))));
    const bool upright = unitAcross.x == 1 && unitAcross.y == 0 && unitDown.x == 0 && unitDown.y == -1;
    // Glyphs on whole pixels stay sharp.
    if (upright) origin = {std::round(origin.x), std::round(origin.y)};
    const std::array<engine::Vector2, 4> corners{origin, plus(origin, times(unitAcross, bw)),
                                                 plus(origin, plus(times(unitAcross, bw), times(unitDown, bh))),
                                                 plus(origin, times(unitDown, bh))};
    static constexpr std::array<SDL_FPoint, 4> uv{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};

    beginRun(block.texture.get(), SDL_BLENDMODE_BLEND, clip);
    const auto addCopy = [&](engine::Vector2 shift, const engine::Color& c) {
        if (c.a <= 0) return;
        const SDL_Color color = toColor(c);
        // In the order of a quad's corners: lower-left, upper-left, upper-right, lower-right.
        std::array<SDL_Vertex, 4> v;
        for (std::size_t i = 0; i < 4; ++i)
            v[i] = {toRenderer(plus(corners[(i + 3) % 4], shift)), color, uv[(i + 3) % 4]};
        addQuad(v);
    };
    if (text.outlined) {
        const engine::Vector2 d = text.outlineDistance;
        // The outline is four copies, one toward each diagonal: a distance of (1, -1) gives (1,
        // -1), (1, 1), (-1, -1) and (-1, 1). The shifts follow the screen's axes even when the
        // text is turned.
        for (const engine::Vector2 shift : {engine::Vector2{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}}) {
            addCopy(shift, text.outlineColor);
        }
    }
    // Added last so that the text covers the outline copies, which sit in the same run.
    addCopy({0, 0}, text.color);
    ++stats_.texts;
}

} // namespace desktop
