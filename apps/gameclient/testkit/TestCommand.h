#pragma once
#include <string>
#include <vector>

namespace testkit {

// `gameclient test [DIR...] [options]`: finds the tests, builds each game's tree once, runs every
// chosen test in a fresh state of its game, and reports. Returns the exit status: 0 when all
// passed, 1 when one failed, 2 for a bad command line, no tests, or a tree that does not build.
class TestCommand {
public:
    static int run(const std::vector<std::string>& args);
};

} // namespace testkit
