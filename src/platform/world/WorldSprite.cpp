/*
 * Holds what a sprite renderer shows and derives its geometry from that on request, in the
 * object's local units. onCreate enters it in the engine's SpriteWorld, and leave takes it out
 * again. The picture is a sprite or a texture, never both; its size and pivot give localRect,
 * which appendPieces covers with one or more pieces. The texture key is refreshed whenever the
 * picture is set, while the sorting layer's index is cached until the layer list changes.
 */
#include "platform/world/WorldSprite.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphics.h"
#include "platform/render/SlicedPieces.h"
#include "platform/render/Texture.h"
#include "platform/render/TiledPieces.h"
#include "platform/world/SpriteWorld.h"

namespace world {

using engine::Vector2;

WorldSprite::~WorldSprite() { leave(); }

// The key is worked out again here because a picture set before the component had its object could
// not reach Graphics.
void WorldSprite::onCreate() {
    SpriteWorld::of(gameObject()->engine()).add(*this);
    registered_ = true;
    updateTextureKey();
}

void WorldSprite::onDestroy() { leave(); }

// Runs from both onDestroy and the destructor; registered_ makes the second call do nothing. The
// service is looked up with find because SpriteWorld may be absent, where SpriteWorld::of would
// throw.
void WorldSprite::leave() {
    if (!registered_ || !gameObject()) return;
    registered_ = false;
    if (auto* sprites = gameObject()->engine().services().find<SpriteWorld>()) sprites->remove(*this);
}

void WorldSprite::setSprite(std::shared_ptr<bundle::Sprite> sprite) {
    sprite_ = std::move(sprite);
    // Only a real sprite displaces the texture; setting null clears the sprite alone.
    if (sprite_) texture_.reset();
    updateTextureKey();
}

void WorldSprite::setTexture(std::shared_ptr<render::Texture> texture) {
    texture_ = std::move(texture);
    if (texture_) sprite_.reset();
    updateTextureKey();
}

// Without an object or Graphics the old key stays; with them, no picture gives 0.
void WorldSprite::updateTextureKey() {
    auto* graphics = gameObject() ? gameObject()->engine().services().find<render::Graphics>() : nullptr;
    if (!graphics) return;
    if (sprite_)
        textureKey_ = graphics->textureKey(sprite_->textureName());
    else if (texture_)
        textureKey_ = graphics->textureKey(*texture_);
    else
        textureKey_ = 0;
}

void WorldSprite::setSize(Vector2 units) {
    // The finite test is needed beside the sign test, since NaN < 0 is false. Zero is allowed.
    if (!std::isfinite(units.x) || !std::isfinite(units.y) || units.x < 0 || units.y < 0) {
        throw std::invalid_argument("a sprite renderer's size is two numbers from 0 up");
    }
    size_ = units;
    hasSize_ = true;
}

Vector2 WorldSprite::size() const { return hasSize_ ? size_ : pictureSize(); }

void WorldSprite::setSortingLayer(const std::string& name) {
    // The lookup throws on an unknown name before any field changes, so the previous layer stays
    // in force.
    layerIndex_ = render::Graphics::of(gameObject()->engine()).sortingLayers().checkedIndex(name);
    layerGeneration_ = render::Graphics::of(gameObject()->engine()).sortingLayers().generation();
    sortingLayer_ = name;
}

int WorldSprite::sortingLayerIndex() const {
    return sortingLayerIndex(render::Graphics::of(gameObject()->engine()).sortingLayers());
}

// Looks the name up again only when the list's generation differs from the cached one. A missing
// name takes the default layer's index but sortingLayer_ keeps it, so the renderer returns to that
// layer if a later generation lists it again.
int WorldSprite::sortingLayerIndex(const render::SortingLayers& layers) const {
    if (layerGeneration_ != layers.generation()) {
        const int index = layers.indexOf(sortingLayer_);
        layerIndex_ = index >= 0 ? index : layers.defaultIndex();
        layerGeneration_ = layers.generation();
    }
    return layerIndex_;
}

// ---- geometry ----

bool WorldSprite::hasPicture() const { return (sprite_ && sprite_->alive()) || (texture_ && texture_->alive()); }

Vector2 WorldSprite::pictureSize() const {
    if (sprite_ && sprite_->alive()) return {sprite_->width() / pixelsPerUnit, sprite_->height() / pixelsPerUnit};
    if (texture_ && texture_->alive()) return {texture_->width() / pixelsPerUnit, texture_->height() / pixelsPerUnit};
    return {};
}

Vector2 WorldSprite::pivot() const {
    return sprite_ && sprite_->alive() ? sprite_->pivot() : bundle::Sprite::defaultPivot;
}

// A simple picture ignores the set size. For example, a 200 by 100 pixel sprite with pivot (0.5,
// 0.5) is 2 by 1 units, giving the rectangle (-1, -0.5, 2, 1).
engine::Rect WorldSprite::localRect() const {
    const Vector2 extent = drawKind_ == DrawKind::Simple ? pictureSize() : size();
    const Vector2 p = pivot();
    return {-p.x * extent.x, -p.y * extent.y, extent.x, extent.y};
}

// Sliced without borders has nothing to keep apart, so it counts as whole; tiled never does, even
// when one tile would fill the rectangle. Keep this in step with appendPieces.
bool WorldSprite::drawsWhole() const {
    if (drawKind_ == DrawKind::Simple) return true;
    return drawKind_ == DrawKind::Sliced && !(sprite_ && sprite_->alive() && !sprite_->borders().none());
}

// Appends to out without clearing it. Borders are in pixels, hence the 1 / pixelsPerUnit: a 10
// pixel border is 0.1 units wide.
void WorldSprite::appendPieces(std::vector<render::SpritePiece>& out) const {
    if (!hasPicture()) return;
    const engine::Rect rect = localRect();
    const Vector2 picture = pictureSize();
    switch (drawKind_) {
    case DrawKind::Sliced:
        if (sprite_ && sprite_->alive() && !sprite_->borders().none()) {
            for (const auto& piece : render::SlicedPieces::of(rect, sprite_->borders(), sprite_->width(),
                                                              sprite_->height(), fillCentre_, 1 / pixelsPerUnit)) {
                out.push_back(piece);
            }
            return;
        }
        break;
    case DrawKind::Tiled:
        for (const auto& piece : render::TiledPieces::of(rect, picture.x, picture.y)) out.push_back(piece);
        return;
    case DrawKind::Simple: break;
    }
    // Simple pictures and sliced ones without borders end here, as one piece showing the full
    // picture.
    out.push_back({rect, 0, 0, 1, 1});
}

} // namespace world
