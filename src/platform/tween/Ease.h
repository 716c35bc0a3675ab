#pragma once
#include <cstdint>

namespace tween {

// Shapes of a tween's progress over one loop. Every curve starts at 0 and ends at 1; back and
// elastic overshoot in between.
enum class Ease : std::uint8_t {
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

// The curve at `t` strictly between 0 and 1.
double easeCurve(Ease ease, double t);
inline double easeInside(Ease ease, double t) {
    // The library's default and the plain line are taken here, without a call.
    if (ease == Ease::OutQuad) return t * (2 - t);
    if (ease == Ease::Linear) return t;
    return easeCurve(ease, t);
}

// The eased progress at `t` (0..1, clamped). Exactly 0 at 0 and exactly 1 at 1: several curves
// (expo, elastic, sine) only come near their ends.
inline double easeValue(Ease ease, double t) {
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    return easeInside(ease, t);
}

// The curve's name as written above ("OutQuad"); "Unknown" for a value out of range.
const char* easeName(Ease ease);

} // namespace tween
