#pragma once

namespace tween {

// Shapes of a tween's progress over one loop. Every curve starts at 0 and ends at 1; back and
// elastic overshoot in between.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased progress at `t` (0..1, clamped). Exactly 0 at 0 and exactly 1 at 1.
double easeValue(Ease ease, double t);

// The curve's name as written above ("OutQuad"); "Unknown" for a value out of range.
const char* easeName(Ease ease);

} // namespace tween
