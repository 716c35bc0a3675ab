#pragma once
#include <string>
#include <vector>

namespace testkit {

// One thing that went wrong in a test.
struct Problem {
    enum class Kind { Failure, Error, Timeout };
    Kind kind = Kind::Failure;
    std::string place;      // "lua/tap/Game_test.lua:12" (empty when the message holds it)
    std::string message;
    std::string traceback;  // for Lua errors

    // "lua/tap/Game_test.lua:12: expected 90, got 100".
    std::string text() const { return place.empty() ? message : place + ": " + message; }
};

// The outcome of one test of one file.
struct TestResult {
    std::string file;  // the test file's path in the game's tree: "lua/tap/Game_test.lua"
    std::string name;  // the name `test` gave it; empty for a file that did not load
    std::vector<Problem> problems;
    long frames = 0;
    double seconds = 0;
    std::vector<std::string> log;  // the lines the game logged meanwhile

    bool passed() const { return problems.empty(); }
    // A Lua error (in the test or the game) rather than a failed expectation or a time-out.
    bool errored() const {
        for (const Problem& p : problems) {
            if (p.kind == Problem::Kind::Error) return true;
        }
        return false;
    }
    std::string title() const { return name.empty() ? file : file + ": " + name; }
};

} // namespace testkit
