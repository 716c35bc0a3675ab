/*
 * Turns a tween's linear progress into eased progress with one closed formula per curve, and gives
 * the curves their printable names. easeCurve passes straight to shape, which picks the formula
 * and leans on inOutPower and outBounce for shapes built from halves or pieces. Nothing is clamped
 * or stored here: callers keep t between 0 and 1, and easeValue in the header supplies the exact
 * ends.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace tween {
namespace {

constexpr double kPi = std::numbers::pi;
// Overshoot of the back curves (about 10 % past the end), and the larger one of the in-out form,
// which squeezes the same curve into half the time.
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;

// Four parabolas whose joints all lie at height 1. Since n is d squared, the first reaches 1 at t
// = 1/d; the later ones dip to 0.75, 0.9375 and 0.984375 around their centres. For example, t =
// 0.5 falls in the second: 7.5625 * (0.5 - 0.5454)^2 + 0.75 is about 0.766.
double outBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// In-out of a power curve: the "in" half, then the mirrored "out" half.
double inOutPower(double t, int power) {
    // Both halves give 0.5 at the middle, so there is no jump. With power 2, t = 0.25 gives 0.125
    // and t = 0.75 gives 0.875.
    return t < 0.5 ? std::pow(2, power - 1) * std::pow(t, power) : 1 - std::pow(-2 * t + 2, power) / 2;
}

double shape(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    // easeInside in the header repeats this formula and the linear one, so a change must be made
    // in both places.
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return inOutPower(t, 2);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3);
    case Ease::InOutCubic: return inOutPower(t, 3);
    case Ease::InQuart: return std::pow(t, 4);
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4);
    case Ease::InOutQuart: return inOutPower(t, 4);
    case Ease::InQuint: return std::pow(t, 5);
    case Ease::OutQuint: return 1 - std::pow(1 - t, 5);
    case Ease::InOutQuint: return inOutPower(t, 5);
    case Ease::InExpo: return std::pow(2, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
    case Ease::InOutExpo: return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    // The circle curves take the root of a negative number, giving NaN, if t leaves 0..1.
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
    case Ease::InOutBack:
        return t < 0.5 ? (std::pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                       : (std::pow(2 * t - 2, 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
    // Elastic: a sine of period 0.3 (0.45 for in-out) under an exponential envelope.
    case Ease::InElastic: return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * kPi / 3));
    // The 0.75 shift puts the sine at -1 when t is 0, so the curve starts at 0; at t = 1 it is
    // still about 0.0005 above 1.
    case Ease::OutElastic: return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic:
        return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * (2 * kPi / 4.5))) / 2
                       : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * (2 * kPi / 4.5))) / 2 + 1;
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is none of the enumerators; it then runs linearly.
    return t;
}

// Indexed by the enum's value, so the order must match Ease. A forgotten name would still compile
// and leave a null pointer in the last slot.
constexpr const char* kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

} // namespace

double easeCurve(Ease ease, double t) { return shape(ease, t); }

const char* easeName(Ease ease) {
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : "Unknown";
}

} // namespace tween
