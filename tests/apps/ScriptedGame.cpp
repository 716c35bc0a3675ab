#include "apps/ScriptedGame.h"

#include <stdexcept>

#include "apps/ChildProcess.h"

namespace apptest {

ScriptedGame::ScriptedGame(const std::map<std::string, std::string>& files, const std::string& version)
    : builtin_(build("builtin", files, version)) {}

std::string ScriptedGame::build(const std::string& name, const std::map<std::string, std::string>& files,
                                const std::string& version) const {
    for (const auto& [path, text] : files) dir_.write(name + "-source/" + path, text);
    const std::string out = dir_.file(name);
    ChildProcess tool({BUNDLETOOL_EXE, "build", dir_.file(name + "-source"), out, "--version", version});
    if (tool.waitForExit(30s) != 0) throw std::runtime_error("bundletool build failed: " + tool.output());
    return out;
}

std::vector<std::string> ScriptedGame::command(const std::vector<std::string>& extra) const {
    std::vector<std::string> args{GAMECLIENT_EXE, "--builtin", builtin_, "--persistent", persistent(), "--jvm", "none"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

} // namespace apptest
