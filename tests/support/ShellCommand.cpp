/*
 * Runs a command through popen and turns its wait status into an exit code.
 */
#include "support/ShellCommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace testsupport {

CommandResult runShellCommand(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    CommandResult r;
    std::array<char, 512> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    const int raw = pipe ? ::pclose(pipe) : -1;
    // A raw -1, from a failed popen or pclose, does not count as a normal exit.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

} // namespace testsupport
