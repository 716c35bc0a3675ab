/*
 * Listens to the engine's log and keeps its entries under a mutex, since messages may come from
 * several threads. Queries work on a copy taken under the lock.
 */
#include "support/LogCapture.h"

#include <algorithm>

namespace testsupport {

LogCapture::LogCapture() {
    engine::Log::setConsole(false);
    // The listener holds this object's address, so it must be removed before the object goes, and
    // the object cannot be copied.
    listener_ =
        engine::Log::addListener([this](engine::LogLevel level, const std::string& message, const std::string& trace) {
            std::lock_guard lock(mutex_);
            entries_.push_back({level, message, trace});
        });
}

LogCapture::~LogCapture() {
    engine::Log::removeListener(listener_);
    engine::Log::setConsole(true);
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> out;
    for (const auto& e : entries()) out.push_back(e.message);
    return out;
}

std::size_t LogCapture::count(const std::string& message) const {
    // One named copy, because begin() and end() must belong to the same vector; two calls of
    // entries() would give two.
    const auto all = entries();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const Entry& e) { return e.message == message; }));
}

std::size_t LogCapture::countContaining(const std::string& part) const {
    const auto all = entries();
    return static_cast<std::size_t>(std::count_if(
        all.begin(), all.end(), [&](const Entry& e) { return e.message.find(part) != std::string::npos; }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace testsupport
