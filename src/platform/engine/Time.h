#pragma once
#include <chrono>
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
    // 0 (paused) to kMaxTimeScale; other values, NaN included, throw std::invalid_argument.
    void setTimeScale(double scale);
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    // kMinFixedDeltaTime to kMaxFixedDeltaTime seconds; other values throw std::invalid_argument.
    void setFixedDeltaTime(double step);
    // Bound on one real-time frame's length, so that a stall does not run thousands of fixed steps.
    double maxFrameTime() const { return maxFrameTime_; }
    // Also bounds the fixed steps of one frame (fixed-delta runs included). Above 0, at most
    // kMaxFrameTimeBound seconds; other values throw std::invalid_argument.
    void setMaxFrameTime(double bound);

    static constexpr double kMaxTimeScale = 100;
    static constexpr double kMinFixedDeltaTime = 0.0001;
    static constexpr double kMaxFixedDeltaTime = 1;
    static constexpr double kMaxFrameTimeBound = 10;
    std::uint64_t frameCount() const { return frameCount_; }
    // Seconds of wall-clock time since the engine started, read anew on every call: it goes on
    // while game time is paused or advanced in fixed steps (a real-time deadline, a measurement).
    // Time the frame loop spends held (a debugger stopped the scripts) does not count: a deadline
    // of a script does not pass while the script cannot look at it.
    double realTime() const {
        const auto now = std::chrono::steady_clock::now();
        const auto held = heldTotal_ + (holds_ > 0 ? now - heldSince_ : std::chrono::steady_clock::duration::zero());
        return std::chrono::duration<double>(now - startedAt_ - held).count();
    }
    // realTime stands still from the first hold to its matching release (holds nest).
    void holdRealTime();
    void releaseRealTime();
    bool realTimeHeld() const { return holds_ > 0; }
    bool inFixedTimeStep() const { return inFixedStep_; }
    // How far game time has gone into the next fixed step, 0 to 1: what drawing blends the last
    // two fixed steps' results by.
    double fixedStepProgress() const {
        const double progress = fixedAccumulator_ / fixedDeltaTime_;
        return progress < 0 ? 0 : (progress > 1 ? 1 : progress);
    }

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
    std::chrono::steady_clock::time_point startedAt_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration heldTotal_{};
    std::chrono::steady_clock::time_point heldSince_{};
    int holds_ = 0;
    bool inFixedStep_ = false;
};

} // namespace engine
