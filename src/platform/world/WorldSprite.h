#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Vector2.h"
#include "platform/render/BlendMode.h"
#include "platform/render/SpritePiece.h"

namespace render {
class SortingLayers;
class Texture;
} // namespace render

namespace world {

// A picture on a scene object in the world, drawn through the cameras whose layer mask holds the
// object's layer: a sprite (from a bundle's atlas, as UI images use) or a texture made at run
// time, tinted by its colour, in its blend mode. One sprite pixel is 1 / pixelsPerUnit world units
// (the object's scale scales it further); the sprite's pivot sits at the object's position (a
// texture's centre does). Flipping mirrors the picture about the pivot.
//
// Simple draws the picture at its own size; sliced and tiled fill `size` (world units): sliced
// keeps the sprite's borders at their own size and stretches the rest, tiled repeats the whole
// picture at its own size from the lower-left corner. The rectangle drawn is also what the
// pointer hits (unless the object has a render::HitShape, such as a collider).
//
// Cameras draw renderers by their sorting layer (render::SortingLayers), then their order in the
// layer, then their distance (farther first).
class WorldSprite : public engine::ScriptComponent {
public:
    enum class DrawKind { Simple, Sliced, Tiled };

    static constexpr float pixelsPerUnit = 100;

    ~WorldSprite() override;
    std::string typeName() const override { return "WorldSprite"; }

    // Setting a sprite lets go of the texture, and the other way round.
    const std::shared_ptr<bundle::Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<bundle::Sprite> sprite);
    const std::shared_ptr<render::Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<render::Texture> texture);

    engine::Color color() const { return color_; }
    void setColor(engine::Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool on) { flipY_ = on; }
    DrawKind drawKind() const { return drawKind_; }
    void setDrawKind(DrawKind kind) { drawKind_ = kind; }
    // The size a sliced or tiled picture fills, in world units (none set: the picture's own).
    engine::Vector2 size() const;
    void setSize(engine::Vector2 units);
    bool fillCentre() const { return fillCentre_; }
    void setFillCentre(bool on) { fillCentre_ = on; }
    render::BlendMode blendMode() const { return blend_; }
    void setBlendMode(render::BlendMode mode) { blend_ = mode; }
    // Whether the pointer's hit test counts it (off: hits go through to what is below).
    bool pointerTarget() const { return pointerTarget_; }
    void setPointerTarget(bool on) { pointerTarget_ = on; }

    // The sorting layer by name; setting a name the engine's sorting layers do not list throws
    // std::invalid_argument. A layer dropped from the list later sorts as "Default".
    const std::string& sortingLayer() const { return sortingLayer_; }
    void setSortingLayer(const std::string& name);
    int orderInLayer() const { return orderInLayer_; }
    void setOrderInLayer(int order) { orderInLayer_ = order; }
    // The layer's place in the engine's sorting layers now.
    int sortingLayerIndex() const;
    int sortingLayerIndex(const render::SortingLayers& layers) const;

    // What it shows: the sprite or the texture while alive, else nothing.
    bool hasPicture() const;
    // The picture's own size in world units (before the object's scale).
    engine::Vector2 pictureSize() const;
    // The rectangle drawn, in the object's local units, before the flips: the pivot at (0, 0). A
    // flip mirrors it (and its picture) about that point.
    engine::Rect localRect() const;
    // The pieces of the picture over `localRect()` (none without a picture).
    void appendPieces(std::vector<render::SpritePiece>& out) const;
    // Whether it draws its picture whole, as one piece over `localRect()`.
    bool drawsWhole() const;
    // A small number for what it draws with, for sorting items of equal place next to each other.
    std::uint16_t textureKey() const { return textureKey_; }

    void onCreate() override;
    void onDestroy() override;

    // Its place in the engine's sprite list (kept by world::SpriteWorld).
    std::uint32_t slot = 0;

private:
    void leave();
    void updateTextureKey();
    engine::Vector2 pivot() const;

    std::shared_ptr<bundle::Sprite> sprite_;
    std::shared_ptr<render::Texture> texture_;
    engine::Color color_{1, 1, 1, 1};
    bool flipX_ = false;
    bool flipY_ = false;
    bool fillCentre_ = true;
    bool pointerTarget_ = true;
    bool hasSize_ = false;
    bool registered_ = false;
    DrawKind drawKind_ = DrawKind::Simple;
    render::BlendMode blend_ = render::BlendMode::Normal;
    engine::Vector2 size_;
    std::string sortingLayer_ = "Default";
    int orderInLayer_ = 0;
    mutable int layerIndex_ = 0;
    mutable std::uint32_t layerGeneration_ = 0;
    std::uint16_t textureKey_ = 0;
};

} // namespace world
