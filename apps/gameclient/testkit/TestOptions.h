#pragma once
#include <optional>
#include <string>
#include <vector>

namespace testkit {

// The command line of `gameclient test`; the table in TestOptions.cpp declares every option once.
struct TestOptions {
    std::vector<std::string> dirs;     // game source trees, or folders inside one's lua/ (default ".")
    std::vector<std::string> filters;  // a test runs when its name holds one of them (all without)
    bool tap = false;                  // TAP on standard output in place of the readable text
    std::string junitFile;             // JUnit XML written here as well
    bool updateGoldens = false;        // golden pictures are written, not compared
    int width = 1280;
    int height = 720;
    double fixedDelta = 1.0 / 60;
    long maxFrames = 36000;            // frames a test's body may run
    std::string appResourcesDir;
    bool verbose = false;              // the game's log on standard error as it is written
    bool help = false;

    // Parses the words after "test"; on a bad command line returns nothing and sets `error`.
    static std::optional<TestOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string helpText();
};

} // namespace testkit
