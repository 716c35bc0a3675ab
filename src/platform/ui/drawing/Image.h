#pragma once
#include <memory>

#include "platform/bundle/Sprite.h"
#include "platform/render/BlendMode.h"
#include "platform/ui/drawing/Drawable.h"

namespace render {
class Texture;
}

namespace ui {

// A sprite or a texture made at run time (or, without either, a plain quad of its colour) filling
// the object's rectangle: stretched whole, sliced by the sprite's borders (corners unstretched,
// edges and centre stretched), or tiled (copies at one canvas unit per pixel from the lower-left
// corner), tinted by its colour in its blend mode.
class Image : public Drawable {
public:
    enum class DrawKind { Simple, Sliced, Tiled };

    std::string typeName() const override { return "Image"; }

    // Setting a sprite lets go of the texture, and the other way round.
    const std::shared_ptr<bundle::Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<bundle::Sprite> sprite);
    const std::shared_ptr<render::Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<render::Texture> texture);
    render::BlendMode blendMode() const { return blend_; }
    void setBlendMode(render::BlendMode mode) { blend_ = mode; }
    // Shown instead of the sprite while a control's state asks for one (none: the sprite).
    const std::shared_ptr<bundle::Sprite>& stateSprite() const { return stateSprite_; }
    void setStateSprite(std::shared_ptr<bundle::Sprite> sprite) { stateSprite_ = std::move(sprite); }
    // What is drawn: the state sprite, else the sprite; a sprite whose bundle was unloaded with
    // its assets counts as none.
    std::shared_ptr<bundle::Sprite> shownSprite() const;
    // Draws the sprite as large as fits the rectangle without stretching it, placed by the pivot.
    // Simple images only: a sliced one always fills its rectangle.
    bool keepAspect() const { return keepAspect_; }
    void setKeepAspect(bool on) { keepAspect_ = on; }
    // Simple: the sprite stretched over the rectangle. Sliced: nine pieces cut by the sprite's
    // borders (see render::SlicedPieces); a sprite without borders then draws as simple. Tiled:
    // copies of the picture at its pixel size (see render::TiledPieces).
    DrawKind drawKind() const { return drawKind_; }
    void setDrawKind(DrawKind kind) { drawKind_ = kind; }
    // Whether a sliced image draws its centre piece (off: a frame, open in the middle).
    bool fillCentre() const { return fillCentre_; }
    void setFillCentre(bool on) { fillCentre_ = on; }

    // Makes the rectangle the picture's pixel size: the upper anchor joins the lower one and
    // sizeDelta becomes the size. Nothing without a picture or a UiTransform.
    void setNativeSize();

    void addDrawItems(const PlacedDrawable& placed, render::DrawList& out) const override;

private:
    // The texture while alive, when no sprite is shown.
    std::shared_ptr<render::Texture> shownTexture() const;

    std::shared_ptr<bundle::Sprite> sprite_;
    std::shared_ptr<render::Texture> texture_;
    render::BlendMode blend_ = render::BlendMode::Normal;
    std::shared_ptr<bundle::Sprite> stateSprite_;
    bool keepAspect_ = false;
    DrawKind drawKind_ = DrawKind::Simple;
    bool fillCentre_ = true;
};

} // namespace ui
