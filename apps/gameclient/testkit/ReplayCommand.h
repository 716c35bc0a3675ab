#pragma once
#include <string>

struct RunnerOptions;

namespace testkit {

// `gameclient --source DIR --replay FILE`: plays the replay back headless against the tree (built
// into `builtinDir`) and says whether every frame matched. Exit status 0 when all did, 1 when one
// differed, 2 for a replay file that cannot be read.
class ReplayCommand {
public:
    static int run(const RunnerOptions& options, const std::string& builtinDir);
};

} // namespace testkit
