#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace testsupport {

// Collects the log's entries while it lives, with the console silenced; restores both at scope exit.
class LogCapture {
public:
    struct Entry {
        engine::LogLevel level;
        std::string message;
        std::string trace;  // a script error's traceback, or empty
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> entries() const;
    std::vector<std::string> messages() const;
    // Number of entries whose message equals `message` exactly.
    std::size_t count(const std::string& message) const;
    // Number of entries whose message contains `part`.
    std::size_t countContaining(const std::string& part) const;
    bool contains(const std::string& part) const { return countContaining(part) > 0; }
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::size_t listener_;
};

} // namespace testsupport
