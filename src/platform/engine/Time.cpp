/*
 * Range-checks the clock's settings before storing them, so a rejected value leaves the old one in
 * place, and keeps the total of held real time.
 */
#include "platform/engine/Time.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

double checked(const char* name, double value, double low, double high, bool lowIncluded) {
    const bool aboveLow = lowIncluded ? value >= low : value > low;
    if (!std::isfinite(value) || !aboveLow || value > high) {
        throw std::invalid_argument(std::string(name) + " must lie between " + std::to_string(low) + " and " +
                                    std::to_string(high) + ", not " + std::to_string(value));
    }
    return value;
}

} // namespace

void Time::setTimeScale(double scale) { timeScale_ = checked("timeScale", scale, 0, kMaxTimeScale, true); }

void Time::setFixedDeltaTime(double step) {
    fixedDeltaTime_ = checked("fixedDeltaTime", step, kMinFixedDeltaTime, kMaxFixedDeltaTime, true);
}

void Time::holdRealTime() {
    if (holds_++ == 0) heldSince_ = std::chrono::steady_clock::now();
}

void Time::releaseRealTime() {
    if (holds_ == 0) return;
    // Only the outermost pair counts: holds at 10 s and 12 s, released at 13 s and 15 s, add 5 s
    // once.
    if (--holds_ == 0) heldTotal_ += std::chrono::steady_clock::now() - heldSince_;
}

void Time::setMaxFrameTime(double bound) {
    // Zero is refused here, though setTimeScale() takes it as paused.
    maxFrameTime_ = checked("maxFrameTime", bound, 0, kMaxFrameTimeBound, false);
}

} // namespace engine
