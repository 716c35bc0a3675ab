#pragma once
#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

using namespace std::chrono_literals;

// A program run in the background for a test, its standard output and error joined in one pipe
// that the test reads. Every wait is bounded by a deadline; the destructor kills what still runs.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads output until it holds `text`; false when the deadline passes or the output ends first.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = 5000ms);
    // Everything read so far.
    const std::string& output() const { return output_; }
    // Reads to the end of the output and waits for the exit; the exit status, or nothing when the
    // program is still running at the deadline (or was ended by a signal).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 5000ms);
    // Sends `signal` (SIGTERM unless given), then waits as waitForExit does.
    std::optional<int> terminate(std::chrono::milliseconds timeout = 5000ms, int signal = SIGTERM);

private:
    // Reads what is there within `timeout`; false at the end of the output.
    bool readSome(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::optional<int> status_;
    std::string output_;
};

} // namespace apptest
