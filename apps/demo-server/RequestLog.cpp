/*
 * Writes time-stamped lines to a stream under a mutex, flushing each one, so that lines from
 * different threads do not mix.
 */
#include "RequestLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace demo {

namespace {

std::string clockText() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

} // namespace

void RequestLog::line(const std::string& text) {
    // Built before locking to keep the lock short, so lines from two threads can land slightly out
    // of time order.
    const std::string stamped = clockText() + " " + text + "\n";
    std::lock_guard lock(mutex_);
    out_ << stamped << std::flush;
}

} // namespace demo
