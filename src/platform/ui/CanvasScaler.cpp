/*
 * Computes the scale from the settings and the given screen size, kept above 0 because the canvas
 * divides by it.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr float smallestScale = 1e-4f;
}

float CanvasScaler::scaleFor(engine::Vector2 screen) const {
    if (mode_ == Mode::Fixed) return std::max(fixedScale_, smallestScale);
    if (referenceSize_.x <= 0 || referenceSize_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float weight = std::clamp(heightWeight_, 0.0f, 1.0f);
    const float byWidth = std::log2(screen.x / referenceSize_.x);
    const float byHeight = std::log2(screen.y / referenceSize_.y);
    // With a reference of 800 by 600, a 1600 by 600 screen and weight 0.5, the logarithms are 1
    // and 0, the blend 0.5 and the scale about 1.41.
    return std::max(std::exp2(byWidth + (byHeight - byWidth) * weight), smallestScale);
}

} // namespace ui
