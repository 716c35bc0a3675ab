#include "platform/desktop/SpriteAtlas.h"

#include <algorithm>
#include <cstdint>

#include "platform/desktop/TextureCache.h"
#include "platform/engine/Log.h"

namespace desktop {

namespace {

// Each sprite is framed by one pixel copied from its edge.
constexpr int kFrame = 1;
// Texture coordinates stop this far (in texels) inside the sprite's own pixels on renderers that
// filter. SDL's software renderer draws upright quads as copies of whole texels and would lose a
// row and a column to it; it samples the nearest texel, so the frame alone keeps it clean.
constexpr float kInset = 1.0f / 16;

// The sprite's pixels inside a frame of copies of their edge pixels.
std::vector<std::uint8_t> framedPixels(const bundle::Sprite& sprite) {
    const int w = sprite.width();
    const int h = sprite.height();
    const int fw = w + 2 * kFrame;
    const int fh = h + 2 * kFrame;
    const auto& src = sprite.pixels();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh) * 4);
    for (int y = 0; y < fh; ++y) {
        const int sy = std::clamp(y - kFrame, 0, h - 1);
        for (int x = 0; x < fw; ++x) {
            const int sx = std::clamp(x - kFrame, 0, w - 1);
            const std::size_t s =
                (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) * 4;
            const std::size_t d =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(fw) + static_cast<std::size_t>(x)) * 4;
            std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(s), 4, out.begin() + static_cast<std::ptrdiff_t>(d));
        }
    }
    return out;
}

} // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer) : renderer_(renderer), maxSide_(pageSide) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        inset_ = (info.flags & SDL_RENDERER_SOFTWARE) ? 0.0f : kInset;
        // Zero means no limit (the software renderer).
        if (info.max_texture_width > 0) maxSide_ = std::min(maxSide_, info.max_texture_width);
        if (info.max_texture_height > 0) maxSide_ = std::min(maxSide_, info.max_texture_height);
    }
}

SpriteAtlas::Place SpriteAtlas::find(const std::shared_ptr<bundle::Sprite>& sprite, bool straight) {
    if (!sprite) return {};
    auto& entries = straight ? straightEntries_ : entries_;
    auto it = entries.find(sprite.get());
    if (it != entries.end()) {
        // A sprite freed since could have left its address to this one; its entry still holds the
        // freed one's control block, which tells them apart without taking a lock on it.
        const auto& held = it->second.sprite;
        if (!held.owner_before(sprite) && !sprite.owner_before(held)) return it->second.place;
        release(it->second);
        entries.erase(it);
    }
    Entry entry = upload(sprite, straight);
    const Place place = entry.place;
    if (entry.page) entries.emplace(sprite.get(), std::move(entry));
    return place;
}

SpriteAtlas::Entry SpriteAtlas::upload(const std::shared_ptr<bundle::Sprite>& sprite, bool straight) {
    Entry entry;
    entry.sprite = sprite;
    const int fw = sprite->width() + 2 * kFrame;
    const int fh = sprite->height() + 2 * kFrame;
    int x = 0;
    int y = 0;
    Page* page = pageWithRoom(sprite->textureName(), fw, fh, x, y);
    if (!page) {
        engine::Log::warning("sprite " + sprite->name() + " cannot be drawn: " + SDL_GetError());
        return entry;
    }
    const std::vector<std::uint8_t> pixels = straight ? unpremultiplied(framedPixels(*sprite)) : framedPixels(*sprite);
    const SDL_Rect rect{x, y, fw, fh};
    if (SDL_UpdateTexture(page->texture.get(), &rect, pixels.data(), fw * 4) != 0) {
        engine::Log::warning("sprite " + sprite->name() + " cannot be uploaded: " + SDL_GetError());
    }
    ++uploads_;
    ++page->sprites;
    entry.page = page;
    const auto w = static_cast<float>(page->width);
    const auto h = static_cast<float>(page->height);
    entry.place.texture = page->texture.get();
    entry.place.u0 = (static_cast<float>(x + kFrame) + inset_) / w;
    entry.place.v0 = (static_cast<float>(y + kFrame) + inset_) / h;
    entry.place.u1 = (static_cast<float>(x + kFrame + sprite->width()) - inset_) / w;
    entry.place.v1 = (static_cast<float>(y + kFrame + sprite->height()) - inset_) / h;
    return entry;
}

SpriteAtlas::Page* SpriteAtlas::pageWithRoom(const std::string& textureName, int width, int height, int& x, int& y) {
    if (width > maxSide_ || height > maxSide_) {
        SDL_SetError("%dx%d is larger than the renderer's textures", width, height);
        return nullptr;
    }
    // A large sprite would waste most of a shared page: it gets one of its own.
    if (width > maxSide_ / 2 || height > maxSide_ / 2) {
        x = 0;
        y = 0;
        Page* own = newPage(textureName, width, height);
        if (own) own->cursor = own->width;
        return own;
    }
    for (auto& page : pages_) {
        if (page->textureName != textureName || page->width < maxSide_) continue;
        if (page->cursor + width <= page->width && height <= page->shelfHeight) {
            x = page->cursor;
            y = page->shelfTop;
            page->cursor += width;
            return page.get();
        }
        // A new shelf under the open one.
        const int top = page->shelfTop + page->shelfHeight;
        if (top + height <= page->height) {
            page->shelfTop = top;
            page->shelfHeight = height;
            page->cursor = width;
            x = 0;
            y = top;
            return page.get();
        }
    }
    Page* page = newPage(textureName, maxSide_, maxSide_);
    if (!page) return nullptr;
    page->shelfHeight = height;
    page->cursor = width;
    x = 0;
    y = 0;
    return page;
}

SpriteAtlas::Page* SpriteAtlas::newPage(const std::string& textureName, int width, int height) {
    TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    auto page = std::make_unique<Page>();
    page->textureName = textureName;
    page->texture = std::move(texture);
    page->width = width;
    page->height = height;
    pages_.push_back(std::move(page));
    return pages_.back().get();
}

void SpriteAtlas::release(Entry& entry) {
    if (entry.page) --entry.page->sprites;
    entry.page = nullptr;
}

void SpriteAtlas::sweep() {
    for (auto* entries : {&entries_, &straightEntries_}) {
        for (auto it = entries->begin(); it != entries->end();) {
            const auto sprite = it->second.sprite.lock();
            if (sprite && sprite->alive()) {
                ++it;
                continue;
            }
            release(it->second);
            it = entries->erase(it);
        }
    }
    std::erase_if(pages_, [](const std::unique_ptr<Page>& page) { return page->sprites == 0; });
}

} // namespace desktop
