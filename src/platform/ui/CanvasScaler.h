#pragma once
#include "platform/engine/Vector2.h"
#include "platform/ui/UiComponent.h"

namespace ui {

// How many screen pixels one canvas unit takes, for the canvas on the same object.
//
// Fixed: `fixedScale` pixels per unit whatever the screen. FollowScreen: the canvas is designed
// for `referenceSize`; the scale follows the screen's width (heightWeight 0), its height
// (heightWeight 1), or a blend between them taken on a logarithmic scale, so that a screen twice
// as wide and half as high as the design keeps the scale 1 at heightWeight 0.5.
class CanvasScaler : public UiComponent {
public:
    enum class Mode { Fixed, FollowScreen };

    std::string typeName() const override { return "CanvasScaler"; }

    Mode mode() const { return mode_; }
    void setMode(Mode m) { mode_ = m; }
    float fixedScale() const { return fixedScale_; }
    void setFixedScale(float s) { fixedScale_ = s; }
    engine::Vector2 referenceSize() const { return referenceSize_; }
    void setReferenceSize(engine::Vector2 size) { referenceSize_ = size; }
    float heightWeight() const { return heightWeight_; }
    void setHeightWeight(float w) { heightWeight_ = w; }

    // Pixels per canvas unit on a screen of this size; always above 0.
    float scaleFor(engine::Vector2 screen) const;

private:
    Mode mode_ = Mode::Fixed;
    float fixedScale_ = 1;
    engine::Vector2 referenceSize_{800, 600};
    float heightWeight_ = 0;
};

} // namespace ui
