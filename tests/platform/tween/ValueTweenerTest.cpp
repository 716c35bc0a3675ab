#include "platform/tween/ValueTweener.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "TweenFixture.h"

using namespace engine;
using tween::Ease;
using tween::ValueMath;

namespace {

class ValueTweenerTest : public tweentest::TweenFixture {
protected:
    // Tweens a variable of type T from `start` to `end` over 1 s with `ease`, and gives its value at `at` seconds.
    template <class T>
    T valueAt(T start, T end, double at, Ease ease = Ease::Linear) {
        auto v = std::make_shared<T>(start);
        runner().to<T>([v] { return *v; }, [v](T x) { *v = x; }, end, 1.0)->setEase(ease);
        advanceBy(at);
        return *v;
    }
};

TEST_F(ValueTweenerTest, EachValueTypeAtHalfTime) {
    EXPECT_FLOAT_EQ(valueAt<float>(2, 4, 0.5), 3);
    EXPECT_NEAR(valueAt<double>(-1, 1, 0.25), -0.5, 1e-12);
    EXPECT_EQ(valueAt<int>(0, 10, 0.26), 3);  // 2.6 rounds to the nearest whole value
    EXPECT_EQ(valueAt<std::int64_t>(0, 10'000'000'000LL, 0.5), 5'000'000'000LL);
    EXPECT_EQ(valueAt<std::uint32_t>(10, 0, 0.5), 5u);
    EXPECT_EQ(valueAt(Vector2{0, 10}, Vector2{10, 0}, 0.5), (Vector2{5, 5}));
    EXPECT_EQ(valueAt(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 0.5), (Vector3{1, 2, 3}));
    EXPECT_EQ(valueAt(Vector4{0, 0, 0, 0}, Vector4{2, 4, 6, 8}, 0.5), (Vector4{1, 2, 3, 4}));
    EXPECT_EQ(valueAt(Color{0, 0, 0, 0}, Color{1, 0.5f, 0.25f, 1}, 0.5), (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(valueAt(Rect{0, 0, 10, 10}, Rect{10, 20, 30, 40}, 0.5), (Rect{5, 10, 20, 25}));
    EXPECT_EQ(valueAt(RectOffset{0, 0, 0, 0}, RectOffset{10, 20, 4, 6}, 0.5), (RectOffset{5, 10, 2, 3}));
}

TEST_F(ValueTweenerTest, QuaternionTakesTheShorterArc) {
    const Quaternion start = Quaternion::euler({0, 10, 0});
    const Quaternion end = Quaternion::euler({0, 350, 0});  // 20 degrees away the short way
    const Quaternion half = valueAt(start, end, 0.5);
    const Vector3 forward = half.rotate({0, 0, 1});
    EXPECT_NEAR(forward.x, 0, 1e-5);  // facing straight ahead: yaw 0, not 180
    EXPECT_NEAR(forward.z, 1, 1e-5);
}

TEST_F(ValueTweenerTest, TextIsRevealedCharacterByCharacter) {
    EXPECT_EQ(valueAt<std::string>("", "hello", 0.4), "he");
    EXPECT_EQ(valueAt<std::string>("abcdef", "XYZ", 0.34), "Xbcdef");
    // UTF-8 characters are never cut in half.
    EXPECT_EQ(valueAt<std::string>("", "信息匹配成功", 0.5), "信息匹");
    EXPECT_EQ(valueAt<std::string>("", "信息匹配成功", 1.0), "信息匹配成功");
}

TEST_F(ValueTweenerTest, WholeNumbersStayInsideTheirTypeWhenTheCurveOvershoots) {
    // InBack goes below its start: an unsigned value stops at 0 and a full one at its maximum.
    EXPECT_EQ(valueAt<std::uint32_t>(0, 100, 0.2, Ease::InBack), 0u);
    EXPECT_EQ(valueAt<std::uint8_t>(200, 255, 0.8, Ease::OutBack), 255);
    EXPECT_EQ(valueAt<int>(0, 100, 0.2, Ease::InBack), -5);
}

TEST_F(ValueTweenerTest, EndsAreWrittenExactly) {
    // 0.1 + (0.7 - 0.1) * 1 is not 0.7 in floating point; the end value itself is written.
    EXPECT_EQ(valueAt<float>(0.1f, 0.7f, 1.0), 0.7f);
    EXPECT_EQ(valueAt<double>(0.1, 0.7, 1.0, Ease::OutElastic), 0.7);
    EXPECT_EQ(ValueMath<float>::lerp(0.1f, 0.7f, 0), 0.1f);
}

TEST_F(ValueTweenerTest, StartValueIsTakenWhenTheTweenStartsNotWhenItIsMade) {
    value = 0;
    auto t = tweenValue(10, 1.0);
    t->setEase(Ease::Linear).setDelay(0.5);
    advanceBy(0.25);
    value = 6;  // changed during the delay
    advanceBy(0.5);
    EXPECT_FLOAT_EQ(t->startValue(), 6);
    EXPECT_FLOAT_EQ(value, 7);
}

TEST_F(ValueTweenerTest, FromAndRelative) {
    value = 100;
    auto from = tweenValue(10, 1.0);
    from->setFrom(0).setEase(Ease::Linear);
    advanceBy(0.5);
    EXPECT_FLOAT_EQ(value, 5);
    from->kill();

    value = 100;
    auto by = tweenValue(10, 1.0);
    by->setRelative().setEase(Ease::Linear);
    advanceBy(1.0);
    EXPECT_FLOAT_EQ(value, 110);
    EXPECT_FLOAT_EQ(by->endValue(), 110);

    auto c = std::make_shared<Color>(Color{0.5f, 0.5f, 0.5f, 1});
    auto tint = runner().to<Color>([c] { return *c; }, [c](Color x) { *c = x; }, Color{0.25f, 0, 0, 0}, 1.0);
    tint->setRelative();
    advanceBy(1.0);
    EXPECT_EQ(*c, (Color{0.75f, 0.5f, 0.5f, 1}));  // alpha untouched: adding a colour adds nothing for what is 0
}

TEST_F(ValueTweenerTest, DefaultEaseIsOutQuad) {
    auto t = tweenValue(1, 1.0);
    EXPECT_EQ(t->ease(), Ease::OutQuad);
    advanceBy(0.5);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

} // namespace
