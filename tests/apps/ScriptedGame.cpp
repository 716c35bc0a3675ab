/*
 * Writes a game's source files into a temporary folder, has bundletool build them into a release,
 * and assembles the gameclient command line that plays it.
 */
#include "apps/ScriptedGame.h"

#include <stdexcept>

#include "apps/ChildProcess.h"

namespace apptest {

// build() runs while the object is still being constructed; it uses only dir_, which the class
// declares before builtin_ and so already exists.
ScriptedGame::ScriptedGame(const std::map<std::string, std::string>& files, const std::string& version,
                           ContentChecks checks)
    : builtin_(build("builtin", files, version, checks)) {}

std::string ScriptedGame::build(const std::string& name, const std::map<std::string, std::string>& files,
                                const std::string& version, ContentChecks checks) const {
    for (const auto& [path, text] : files) dir_.write(name + "-source/" + path, text);
    const std::string out = dir_.file(name);
    std::vector<std::string> args{BUNDLETOOL_EXE, "build", dir_.file(name + "-source"), out, "--version", version};
    if (checks == ContentChecks::skip) args.push_back("--no-check");
    ChildProcess tool(args);
    // A tool that timed out or died gives no exit status, which also differs from 0 and throws.
    if (tool.waitForExit(30s) != 0) throw std::runtime_error("bundletool build failed: " + tool.output());
    return out;
}

std::vector<std::string> ScriptedGame::command(const std::vector<std::string>& extra) const {
    std::vector<std::string> args{GAMECLIENT_EXE, "--builtin", builtin_, "--persistent", persistent(), "--jvm", "none"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

} // namespace apptest
