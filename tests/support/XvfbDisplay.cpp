#include "support/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace testsupport {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kStopTimeout = std::chrono::seconds(5);

// Under the address checker the display offers no GL, so windows take SDL's software path: Mesa's
// driver leaves allocations behind and is unloaded before the leak check, which then cannot name
// them. The other builds draw through Mesa's GL as a desktop would.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOfferGl = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOfferGl = false;
#else
constexpr bool kOfferGl = true;
#endif
#else
constexpr bool kOfferGl = true;
#endif

} // namespace

XvfbDisplay::XvfbDisplay(int width, int height) {
    if (::access(kXvfb, X_OK) != 0) {
        error_ = std::string(kXvfb) + " is missing: install the xvfb package (scripts/install-deps.sh)";
        return;
    }
    // Xvfb picks a free display number and writes it to this pipe once it accepts clients.
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "no pipe for Xvfb";
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        if (kOfferGl) {
            ::execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                    "-noreset", static_cast<char*>(nullptr));
        } else {
            ::execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                    "-noreset", "-extension", "GLX", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        error_ = "Xvfb cannot be started";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        char c = 0;
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0) break;  // Xvfb ended before it said its number
        if (c == '\n') break;
        number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not come up within " + std::to_string(kStartTimeout.count()) + " s";
        return;
    }
    name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    // A descriptor of the process becomes readable when it ends, so the wait needs no polling.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    ::kill(pid_, SIGTERM);
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kStopTimeout).count()));
        ::close(pidfd);
    }
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

} // namespace testsupport
