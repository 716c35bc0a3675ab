#pragma once
#include <sys/types.h>

#include <string>

namespace testsupport {

// A virtual X display (Debian's Xvfb) for tests of windows: started on a free display number,
// stopped and waited for at scope exit. Every wait is bounded.
class XvfbDisplay {
public:
    // Starts Xvfb with one screen of this size; `error()` says why when it did not come up.
    XvfbDisplay(int width = 1280, int height = 800);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return !name_.empty(); }
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

} // namespace testsupport
