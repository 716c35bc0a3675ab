#pragma once
#include <cstdint>

namespace engine {

// The engine's clock. Game time follows the time scale; unscaled values follow the frames' real length.
class Time {
public:
    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(double step) { fixedDeltaTime_ = step > 0 ? step : fixedDeltaTime_; }
    // Bound on one real-time frame's length, so that a stall does not run thousands of fixed steps.
    double maxFrameTime() const { return maxFrameTime_; }
    void setMaxFrameTime(double bound) { maxFrameTime_ = bound > 0 ? bound : maxFrameTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedTimeStep() const { return inFixedStep_; }

private:
    friend class Engine;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    double timeScale_ = 1;
    double fixedDeltaTime_ = 0.02;
    double maxFrameTime_ = 1.0 / 3.0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace engine
