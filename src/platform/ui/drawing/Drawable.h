#pragma once
#include "platform/engine/Color.h"
#include "platform/ui/UiComponent.h"

namespace render {
struct DrawList;
}

namespace ui {

struct PlacedDrawable;

// A component that its canvas draws and the pointer can hit: a colour, a flag that makes it a
// pointer target, and two factors that controls set (a state tint and, for a toggle's on-graphic,
// a visibility). An object with a UiTransform is drawn; one without is skipped.
class Drawable : public UiComponent {
public:
    std::string typeName() const override { return "Drawable"; }
    PartKind partKind() const final { return PartKind::Drawable; }

    engine::Color color() const { return color_; }
    void setColor(engine::Color c) { color_ = c; }
    // Whether the pointer's hit test counts this drawable. Off, it lets hits through to what is
    // below it; its children still count.
    bool pointerTarget() const { return pointerTarget_; }
    void setPointerTarget(bool on);
    // Multiplied into the colour by the control that shows its state on this drawable.
    engine::Color stateTint() const { return stateTint_; }
    void setStateTint(engine::Color c) { stateTint_ = c; }
    // Multiplied into the alpha: 0 hides the drawable, which stays a pointer target.
    float visibility() const { return visibility_; }
    void setVisibility(float v) { visibility_ = v; }

    // The colour drawn under groups whose alphas multiply to `groupAlpha`.
    engine::Color drawnColor(float groupAlpha) const;

    // Appends what this drawable shows to the list (its canvas calls it in drawing order).
    virtual void addDrawItems(const PlacedDrawable& placed, render::DrawList& out) const = 0;

protected:
    Drawable() = default;

private:
    engine::Color color_{1, 1, 1, 1};
    engine::Color stateTint_{1, 1, 1, 1};
    float visibility_ = 1;
    bool pointerTarget_ = true;
};

} // namespace ui
