#pragma once
#include <string>
#include <vector>

namespace testkit {

// The test files of one game: its source tree (the folder holding lua/) and the *_test.lua files
// found, as paths under lua/ ("tap/Game_test.lua"), sorted.
struct TestFiles {
    std::string sourceDir;
    std::vector<std::string> files;

    // The tests below `dir`: a game's source tree (all of its lua/) or a folder inside its lua/
    // (the tests there). Throws std::runtime_error when `dir` is neither.
    static TestFiles find(const std::string& dir);
};

} // namespace testkit
