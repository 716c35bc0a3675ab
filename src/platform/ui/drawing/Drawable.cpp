/*
 * Works out the drawn colour on demand, and invalidates the canvas only when the pointer-target
 * flag really changes.
 */
#include "platform/ui/drawing/Drawable.h"

namespace ui {

void Drawable::setPointerTarget(bool on) {
    if (on == pointerTarget_) return;
    pointerTarget_ = on;
    invalidateCanvas();
}

engine::Color Drawable::drawnColor(float groupAlpha) const {
    // With a white tint, alpha 0.8, visibility 1 and groupAlpha 0.5 give 0.4.
    return {color_.r * stateTint_.r, color_.g * stateTint_.g, color_.b * stateTint_.b,
            color_.a * stateTint_.a * visibility_ * groupAlpha};
}

} // namespace ui
