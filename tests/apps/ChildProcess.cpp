/*
 * Starts a program with its output in a pipe and follows it against deadlines. Both waits pull
 * output through readSome, which appends to output_ and notes the end of the stream in ended_;
 * status_ is set once the exit is collected. Output is read while waiting for the exit too, since
 * a program facing a full pipe would block and not end.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace apptest {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as a wait without limit.
int millisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int fds[2];
    // Close-on-exec keeps these two descriptors out of the program; the copies dup2 makes on 1 and
    // 2 do not carry the flag and stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    out_ = fds[0];
}

ChildProcess::~ChildProcess() {
    // With no exit collected yet, the program is killed if it still runs and then waited for, so
    // that no zombie stays behind.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::readSome(std::chrono::milliseconds timeout) {
    if (ended_) return false;
    pollfd p{out_, POLLIN, 0};
    // True also when nothing came in time; only the end of the output gives false, so callers must
    // check the deadline themselves.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (output_.find(text) == std::string::npos) {
        if (Clock::now() >= deadline || !readSome(std::chrono::milliseconds(millisLeft(deadline)))) {
            return output_.find(text) != std::string::npos;
        }
    }
    return true;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    const auto deadline = Clock::now() + timeout;
    while (!ended_ && Clock::now() < deadline) readSome(std::chrono::milliseconds(millisLeft(deadline)));
    // The output ends when the program closes it, which is at its exit but for a grandchild
    // holding it: the exit itself is waited for on the same deadline.
    while (true) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            if (WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
            else status_ = -WTERMSIG(raw);
            return WIFEXITED(raw) ? status_ : std::nullopt;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        readSome(std::chrono::milliseconds(std::min(10, millisLeft(deadline))));
    }
}

std::optional<int> ChildProcess::terminate(std::chrono::milliseconds timeout, int signal) {
    // After the exit has been collected the pid may belong to another process, so nothing is sent
    // then.
    if (!status_) ::kill(pid_, signal);
    return waitForExit(timeout);
}

} // namespace apptest
