#pragma once
#include <string>

namespace testsupport {

// What a command run through the shell printed (standard error joined to standard output) and
// its exit status (-1 when it did not exit normally).
struct CommandResult {
    int status = -1;
    std::string output;
};

CommandResult runShellCommand(const std::string& command);

} // namespace testsupport
