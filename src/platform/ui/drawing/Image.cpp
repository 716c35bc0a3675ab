/*
 * Turns an image's rectangle and picture into quads for the draw list. addDrawItems picks the
 * picture through shownSprite and shownTexture, cuts the rectangle into pieces according to the
 * draw kind, then adds a quad for each piece, with four shifted copies underneath when an outline
 * is enabled. At most one of sprite and texture is drawn, and with neither the quad is plain
 * colour.
 */
#include "platform/ui/drawing/Image.h"

#include "platform/render/SlicedPieces.h"
#include "platform/render/Texture.h"
#include "platform/render/TiledPieces.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/PlacedDrawable.h"
#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Rect;

namespace {

// The largest rectangle of the picture's aspect inside `r`, the spare room shared out by the pivot.
Rect fitAspect(Rect r, engine::Vector2 picture, engine::Vector2 pivot) {
    // Keeps zero out of the divisions below.
    if (r.width == 0 || r.height == 0 || picture.x <= 0 || picture.y <= 0) return r;
    const float spriteAspect = picture.x / picture.y;
    const float rectAspect = r.width / r.height;
    if (rectAspect > spriteAspect) {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    } else {
        // A 200 by 100 picture in a 100 by 100 rectangle has aspect 2 against 1, so the height
        // becomes 50 and a pivot of 0.5 moves y up by 25.
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    }
    return r;
}

} // namespace

void Image::setSprite(std::shared_ptr<bundle::Sprite> sprite) {
    sprite_ = std::move(sprite);
    // Clearing the sprite with null leaves the texture alone; only a real sprite replaces it.
    if (sprite_) texture_.reset();
    layoutMayChange();
}

void Image::setTexture(std::shared_ptr<render::Texture> texture) {
    texture_ = std::move(texture);
    if (texture_) sprite_.reset();
    layoutMayChange();
}

std::shared_ptr<render::Texture> Image::shownTexture() const {
    // A living state sprite hides the texture too, even though sprite_ is empty then.
    if (shownSprite()) return nullptr;
    return texture_ && texture_->alive() ? texture_ : nullptr;
}

std::shared_ptr<bundle::Sprite> Image::shownSprite() const {
    const auto& shown = stateSprite_ ? stateSprite_ : sprite_;
    return shown && shown->alive() ? shown : nullptr;
}

void Image::setNativeSize() {
    UiTransform* rect = uiTransform();
    const auto shown = shownSprite();
    const auto texture = shownTexture();
    if (!rect || (!shown && !texture)) return;
    const engine::Vector2 size =
        shown ? engine::Vector2{static_cast<float>(shown->width()), static_cast<float>(shown->height())}
              : engine::Vector2{static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // With both anchors at one point the parent's size drops out of the result, so sizeDelta alone
    // is the size.
    rect->setPlacement(rect->anchorMin(), rect->anchorMin(), rect->pivot(), rect->anchoredPosition(), size);
}

void Image::addDrawItems(const PlacedDrawable& placed, render::DrawList& out) const {
    auto shown = shownSprite();
    auto texture = shownTexture();
    const engine::Vector2 picture =
        shown     ? engine::Vector2{static_cast<float>(shown->width()), static_cast<float>(shown->height())}
        : texture ? engine::Vector2{static_cast<float>(texture->width()), static_cast<float>(texture->height())}
                  : engine::Vector2{};
    Rect r = placed.localRect;
    std::vector<render::SpritePiece> pieces;
    if (drawKind_ == DrawKind::Sliced && shown && !shown->borders().none()) {
        pieces = render::SlicedPieces::of(r, shown->borders(), shown->width(), shown->height(), fillCentre_);
    } else if (drawKind_ == DrawKind::Tiled && (shown || texture)) {
        pieces = render::TiledPieces::of(r, picture.x, picture.y);
    } else {
        // A sliced image whose sprite has no borders also lands here, so it keeps its aspect when
        // asked.
        if (keepAspect_ && (shown || texture)) {
            const UiTransform* rect = uiTransform();
            r = fitAspect(r, picture, rect ? rect->pivot() : engine::Vector2{0.5f, 0.5f});
        }
        pieces.push_back({r, 0, 0, 1, 1});
    }
    const auto add = [&](const render::SpritePiece& piece, engine::Vector2 shift, engine::Color c) {
        const Rect moved{piece.rect.x + shift.x, piece.rect.y + shift.y, piece.rect.width, piece.rect.height};
        // The order must match the corners that toScreen returns; a whole picture gives (0,1),
        // (0,0), (1,0), (1,1).
        const std::array<engine::Vector2, 4> uv{
            {{piece.u0, piece.v1}, {piece.u0, piece.v0}, {piece.u1, piece.v0}, {piece.u1, piece.v1}}};
        out.items.emplace_back(
            QuadItem{gameObject(), shown, placed.toScreen(moved), uv, c, placed.clip, texture, blend_});
    };
    const engine::Color color = drawnColor(placed.alpha);
    if (const Outline* outline = gameObject()->getComponent<Outline>(); outline && outline->enabled()) {
        const engine::Vector2 d = outline->distance();
        engine::Color c = outline->color();
        // The outline fades with the image: its own alpha of 0.5 on an image drawn at 0.4 gives
        // 0.2.
        c.a *= color.a;
        // Added before the image so that the image covers them; nine pieces make 36 outline quads,
        // then 9 for the image.
        for (const engine::Vector2 shift : {engine::Vector2{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}}) {
            for (const auto& piece : pieces) add(piece, shift, c);
        }
    }
    for (const auto& piece : pieces) add(piece, {0, 0}, color);
}

} // namespace ui
