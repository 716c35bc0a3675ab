#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

using tween::Ease;
using tween::easeValue;

namespace {

struct Sample {
    Ease ease;
    double t;
    double expected;
};

// Values worked out by hand from the curves' definitions (for example OutBounce(0.5): the second
// parabola, 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75).
const Sample kSamples[] = {
    {Ease::Linear, 0.3, 0.3},
    {Ease::InSine, 0.5, 1 - std::sqrt(0.5)},
    {Ease::OutSine, 0.5, std::sqrt(0.5)},
    {Ease::InOutSine, 0.25, (1 - std::sqrt(0.5)) / 2},
    {Ease::InQuad, 0.5, 0.25},
    {Ease::OutQuad, 0.5, 0.75},
    {Ease::OutQuad, 0.1, 0.19},
    {Ease::InOutQuad, 0.25, 0.125},
    {Ease::InOutQuad, 0.75, 0.875},
    {Ease::InCubic, 0.5, 0.125},
    {Ease::OutCubic, 0.5, 0.875},
    {Ease::InOutCubic, 0.25, 0.0625},
    {Ease::InQuart, 0.5, 0.0625},
    {Ease::OutQuart, 0.5, 0.9375},
    {Ease::InOutQuart, 0.25, 0.03125},
    {Ease::InQuint, 0.5, 0.03125},
    {Ease::OutQuint, 0.5, 0.96875},
    {Ease::InOutQuint, 0.25, 0.015625},
    {Ease::InExpo, 0.5, 0.03125},
    {Ease::OutExpo, 0.5, 0.96875},
    {Ease::InOutExpo, 0.25, 0.015625},
    {Ease::InCirc, 0.5, 1 - std::sqrt(0.75)},
    {Ease::OutCirc, 0.5, std::sqrt(0.75)},
    {Ease::InOutCirc, 0.25, (1 - std::sqrt(0.75)) / 2},
    {Ease::InBack, 0.5, -0.0876975},
    {Ease::OutBack, 0.5, 1.0876975},
    {Ease::InOutBack, 0.25, -0.09968184375},
    {Ease::InElastic, 0.5, -0.015625},
    {Ease::OutElastic, 0.5, 1.015625},
    {Ease::InOutElastic, 0.25, 0.011969444},
    {Ease::InBounce, 0.5, 0.234375},
    {Ease::OutBounce, 0.5, 0.765625},
    {Ease::OutBounce, 0.2, 0.3025},
    // The top of each later bounce: 0.75, 0.9375 and 0.984375 of the way, at the middle of its arc.
    {Ease::OutBounce, 1.5 / 2.75, 0.75},
    {Ease::OutBounce, 2.25 / 2.75, 0.9375},
    {Ease::OutBounce, 2.625 / 2.75, 0.984375},
    {Ease::OutBounce, 0.8, 0.94},
    {Ease::OutBounce, 0.95, 0.98453125},
    {Ease::InBounce, 1 - 2.25 / 2.75, 1 - 0.9375},
    {Ease::InOutBounce, 0.25, 0.1171875},
};

TEST(EaseTest, SampledValues) {
    for (const Sample& s : kSamples) {
        // The tolerance leaves room for table values that are rounded, such as 0.011969444.
        EXPECT_NEAR(easeValue(s.ease, s.t), s.expected, 1e-7) << tween::easeName(s.ease) << " at " << s.t;
    }
}

// The same shapes hold for every curve: exact ends, the out form mirrors the in form, and the
// in-out form is the in form in the first half and the out form in the second.
TEST(EaseTest, EveryCurveHasExactEndsAndMirroredForms) {
    for (int i = 0; i < tween::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        // The ends are compared exactly. A formula alone may miss them: 2^(10 * (t - 1)) gives
        // about 0.001 at 0, not 0.
        EXPECT_EQ(easeValue(ease, 0), 0.0) << tween::easeName(ease);
        EXPECT_EQ(easeValue(ease, 1), 1.0) << tween::easeName(ease);
        EXPECT_EQ(easeValue(ease, -0.5), 0.0) << "clamped below, " << tween::easeName(ease);
        EXPECT_EQ(easeValue(ease, 1.5), 1.0) << "clamped above, " << tween::easeName(ease);
    }
    for (int i = static_cast<int>(Ease::InSine); i < tween::kEaseCount; i += 3) {
        const auto in = static_cast<Ease>(i), out = static_cast<Ease>(i + 1), inOut = static_cast<Ease>(i + 2);
        for (double t : {0.1, 0.3, 0.45, 0.6, 0.9}) {
            // With the quadratic curves at 0.1: the in form at 0.9 is 0.81, so the out form has to
            // be 0.19.
            EXPECT_NEAR(easeValue(out, t), 1 - easeValue(in, 1 - t), 1e-9) << tween::easeName(out) << " at " << t;
            // For the quadratic in-out curve, 0.3 gives 0.6^2 / 2 = 0.18, and 0.6 gives 0.5 + 0.36
            // / 2 = 0.68.
            const double halves = t < 0.5 ? easeValue(in, 2 * t) / 2 : 0.5 + easeValue(out, 2 * t - 1) / 2;
            // The back and elastic in-out forms use their own constants for each half.
            if (in != Ease::InBack && in != Ease::InElastic) {
                EXPECT_NEAR(easeValue(inOut, t), halves, 1e-9) << tween::easeName(inOut) << " at " << t;
            }
        }
        // The middle holds for the back and elastic curves too, so this check stands outside the
        // exception.
        EXPECT_NEAR(easeValue(inOut, 0.5), 0.5, 1e-9) << tween::easeName(inOut);
    }
}

// No curve jumps: between neighbouring samples 1e-5 apart none moves by more than 0.5 % of its range.
// (The circle curves are the steepest: they stand upright at one end, where a step moves them by the
// square root of twice its length, 0.45 %.)
TEST(EaseTest, EveryCurveIsContinuous) {
    constexpr double step = 1e-5, largestMove = 0.005;
    for (int i = 0; i < tween::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        double before = easeValue(ease, step);
        for (double t = 2 * step; t < 1 - step; t += step) {
            const double now = easeValue(ease, t);
            ASSERT_LT(std::abs(now - before), largestMove) << tween::easeName(ease) << " at " << t;
            before = now;
        }
    }
}

// A bounce is four arcs of one parabola's width that meet where the ball touches the end value;
// on both sides of every join the curve stands at the end (at the start for the "in" form).
TEST(EaseTest, BounceArcsMeetAtTheEnd) {
    constexpr double d = 2.75, near = 1e-9;
    for (double join : {1 / d, 2 / d, 2.5 / d}) {
        for (double side : {-near, near}) {
            EXPECT_NEAR(easeValue(Ease::OutBounce, join + side), 1, 1e-7) << "out, join at " << join;
            EXPECT_NEAR(easeValue(Ease::InBounce, 1 - join + side), 0, 1e-7) << "in, join at " << 1 - join;
            EXPECT_NEAR(easeValue(Ease::InOutBounce, 0.5 + join / 2 + side), 1, 1e-7) << "in-out, join at " << join;
            EXPECT_NEAR(easeValue(Ease::InOutBounce, (1 - join) / 2 + side), 0, 1e-7) << "in-out, join at " << join;
        }
    }
}

TEST(EaseTest, NamesFollowTheValues) {
    EXPECT_STREQ(tween::easeName(Ease::Linear), "Linear");
    EXPECT_STREQ(tween::easeName(Ease::OutQuad), "OutQuad");
    EXPECT_STREQ(tween::easeName(Ease::InOutBounce), "InOutBounce");
    // A number outside the enum still gets a printable name, not a null pointer.
    EXPECT_STREQ(tween::easeName(static_cast<Ease>(99)), "Unknown");
}

} // namespace
