#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testkit {

// A program a test starts as a fixture (the demo server, any command): run in the background in
// a folder of the test's choosing, its standard output and error read into one text. It is ended
// when this goes: SIGTERM, then SIGKILL if it has not exited within two seconds.
class FixtureProcess {
public:
    // Starts `words` (the program, looked up on PATH unless it holds a "/", and its arguments) in
    // `folder` (empty: the current one). Throws std::runtime_error naming the fixture when the
    // program cannot be started: "fixture demo server: no program 'demo-server' on PATH".
    FixtureProcess(std::string name, const std::vector<std::string>& words, const std::string& folder);
    ~FixtureProcess();
    FixtureProcess(const FixtureProcess&) = delete;
    FixtureProcess& operator=(const FixtureProcess&) = delete;

    // Reads what the program wrote, waiting at most `seconds` for more when nothing is there.
    void read(double seconds);
    const std::string& output() const { return output_; }
    // Whether its output is still open (the program runs).
    bool running() const { return !ended_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    pid_t pid_ = -1;
    int out_ = -1;
    bool ended_ = false;
    std::string output_;
};

} // namespace testkit
