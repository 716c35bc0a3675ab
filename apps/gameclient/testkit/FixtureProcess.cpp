/*
 * Runs a helper program in the background and collects what it prints. The constructor starts it
 * with both output streams on one pipe, read takes waiting bytes from that pipe when called, and
 * the destructor stops and reaps the process. Nothing is read between calls, so output() is only
 * as fresh as the last read, and running() changes only there.
 */
#include "testkit/FixtureProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testkit {

namespace {

// The file actions of one spawn, freed at scope exit.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

} // namespace

FixtureProcess::FixtureProcess(std::string name, const std::vector<std::string>& words, const std::string& folder)
    : name_(std::move(name)) {
    if (words.empty() || words[0].empty()) throw std::runtime_error("fixture " + name_ + ": no program to start");
    int fds[2];
    // O_CLOEXEC closes both pipe ends in the started program. The copies that dup2 makes on 1 and
    // 2 lack the flag and stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("fixture " + name_ + ": no pipe for its output");
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), fds[1], 1);
    posix_spawn_file_actions_adddup2(actions.get(), fds[1], 2);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    std::vector<char*> argv;
    // The pointers borrow from words, which outlives the spawn call; the null after them ends the
    // list.
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    // Returns the error number itself rather than setting errno. The parent then closes its write
    // end, since the pipe would otherwise never report its end after the program exits.
    const int failed = ::posix_spawnp(&pid_, argv[0], actions.get(), nullptr, argv.data(), environ);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        if (failed == ENOENT) {
            throw std::runtime_error("fixture " + name_ + ": no program '" + words[0] + "'" +
                                     (words[0].find('/') == std::string::npos ? " on PATH" : ""));
        }
        throw std::runtime_error("fixture " + name_ + ": '" + words[0] +
                                 "' cannot be started: " + std::strerror(failed));
    }
    out_ = fds[0];
}

FixtureProcess::~FixtureProcess() {
    // From here on the program has no reader; it is then asked to stop and given two seconds,
    // looked at about every 5 ms.
    if (out_ >= 0) ::close(out_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        // A match means the process has exited and is reaped, so no zombie stays behind and no
        // SIGKILL is needed.
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        // A bounded wait for the exit (the child's end closes nothing we could poll).
        ::poll(nullptr, 0, 5);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

void FixtureProcess::read(double seconds) {
    if (ended_) return;
    pollfd p{out_, POLLIN, 0};
    // The time is cut to whole milliseconds, so 0.0005 becomes 0 and returns at once. A timeout or
    // a failed poll leaves the output and the state as they were.
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return;
    char buffer[4096];
    // Takes at most 4096 bytes per call; more output waits in the pipe for the next one.
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    // Zero bytes mean that the write ends are closed. The flag is never reset, so later calls
    // return immediately.
    if (n <= 0) {
        ended_ = true;
        return;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
}

} // namespace testkit
