/*
 * The clock's limits are tested from two sides: setters called on a bare Time must throw on bad
 * values, and whole engine frames of extreme length must run a bounded number of fixed steps. A
 * counting component reports the steps that a frame ran.
 */
#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class FixedStepCounter : public ScriptComponent {
public:
    int steps = 0;
    void fixedStep() override { ++steps; }
};

TEST(TimeTest, OutOfRangeClockSettingsAreRefusedAndLeaveTheOldValue) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so a check that only asks whether a value is too small
    // or too large would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Time time;
    for (double bad : {-0.5, 1e300, inf, nan}) {
        EXPECT_THROW(time.setTimeScale(bad), std::invalid_argument) << bad;
        EXPECT_EQ(time.timeScale(), 1);
    }
    for (double bad : {0.0, 1e-300, 2.0, nan}) {
        EXPECT_THROW(time.setFixedDeltaTime(bad), std::invalid_argument) << bad;
        EXPECT_EQ(time.fixedDeltaTime(), 0.02);
    }
    for (double bad : {0.0, -1.0, 1e308, inf}) EXPECT_THROW(time.setMaxFrameTime(bad), std::invalid_argument) << bad;
    // Both ends of the range are allowed: 0 stops the clock, and the maximum itself is accepted.
    time.setTimeScale(0);
    time.setTimeScale(Time::kMaxTimeScale);
    EXPECT_EQ(time.timeScale(), Time::kMaxTimeScale);
}

// However long a frame, it runs a bounded number of fixed steps; the fixed clock falls behind.
TEST(TimeTest, OneFrameRunsAtMostAMaximumFrameTimeOfFixedSteps) {
    struct Case {
        double frame;
        // With steps of 0.02 s, 0.1 s gives 5 and 1/3 s gives 16 (16.67 cut down). 1e308 is held
        // to the same 16, while an infinite frame runs none.
        int steps;
    } cases[] = {{0.1, 5}, {1.0 / 3.0, 16}, {1e308, 16}, {std::numeric_limits<double>::infinity(), 0}};
    for (const Case& c : cases) {
        // A new engine for each case, so no fixed time left over from the last one adds a step.
        testsupport::EngineFixture fx;
        auto* counter = fx.engine().createObject("c")->addComponent<FixedStepCounter>();
        fx.engine().step(c.frame);
        EXPECT_EQ(counter->steps, c.steps) << c.frame;
        EXPECT_TRUE(std::isfinite(fx.engine().time().time())) << c.frame;
    }
}

} // namespace
