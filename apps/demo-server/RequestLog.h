#pragma once
#include <mutex>
#include <ostream>
#include <string>

namespace demo {

// The server's log: one line per request, event or answer, each with the wall-clock time. The
// game side and the HTTP side write from their own threads, so lines are written whole under a
// lock and flushed at once (a test reading the server's output sees them as they happen).
class RequestLog {
public:
    explicit RequestLog(std::ostream& out) : out_(out) {}
    void line(const std::string& text);

private:
    std::ostream& out_;
    std::mutex mutex_;
};

} // namespace demo
