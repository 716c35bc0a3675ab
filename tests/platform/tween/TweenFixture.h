#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenRunner.h"
#include "support/EngineFixture.h"

namespace tweentest {

// An engine, its tween runner, a plain float property and a record of callback calls.
class TweenFixture : public ::testing::Test {
protected:
    testsupport::EngineFixture fx{[](engine::Engine& e) { tween::TweenRunner::install(e); }};
    float value = 0;
    std::vector<std::string> events;

    engine::Engine& engine() { return fx.engine(); }
    tween::TweenRunner& runner() { return tween::TweenRunner::of(fx.engine()); }
    double now() { return fx.engine().time().time(); }

    // Steps frames of `frame` seconds until game time is `t`; the last frame is cut short to land on it.
    void advanceTo(double t, double frame = 1.0 / 60) {
        while (now() + frame < t - 1e-12) fx.engine().step(frame);
        if (t - now() > 1e-12) fx.engine().step(t - now());
    }
    void advanceBy(double seconds, double frame = 1.0 / 60) { advanceTo(now() + seconds, frame); }

    // A tween of `value`.
    std::shared_ptr<tween::ValueTweener<float>> tweenValue(float end, double duration) {
        return runner().to<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    // A callback that records `name`.
    tween::Tween::Callback record(std::string name) {
        return [this, name] { events.push_back(name); };
    }
    engine::Transform* makeTransform(const char* name = "object") {
        return fx.engine().createObject(name)->transform();
    }
};

inline void expectVector(engine::Vector3 actual, engine::Vector3 expected, double tolerance = 1e-4) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace tweentest
