#pragma once
#include <memory>

#include "platform/bundle/Sprite.h"
#include "platform/ui/drawing/Drawable.h"

namespace ui {

// A sprite (or, without one, a plain quad of its colour) filling the object's rectangle: stretched
// whole, or sliced by the sprite's borders (corners unstretched, edges and centre stretched).
class Image : public Drawable {
public:
    enum class DrawKind { Simple, Sliced };

    std::string typeName() const override { return "Image"; }

    const std::shared_ptr<bundle::Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<bundle::Sprite> sprite);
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
    // borders (see SlicedPieces); a sprite without borders then draws as simple.
    DrawKind drawKind() const { return drawKind_; }
    void setDrawKind(DrawKind kind) { drawKind_ = kind; }
    // Whether a sliced image draws its centre piece (off: a frame, open in the middle).
    bool fillCentre() const { return fillCentre_; }
    void setFillCentre(bool on) { fillCentre_ = on; }

    // Makes the rectangle the sprite's pixel size: the upper anchor joins the lower one and
    // sizeDelta becomes the size. Nothing without a sprite or a UiTransform.
    void setNativeSize();

    void addDrawItems(const PlacedDrawable& placed, DrawList& out) const override;

private:
    std::shared_ptr<bundle::Sprite> sprite_;
    std::shared_ptr<bundle::Sprite> stateSprite_;
    bool keepAspect_ = false;
    DrawKind drawKind_ = DrawKind::Simple;
    bool fillCentre_ = true;
};

} // namespace ui
