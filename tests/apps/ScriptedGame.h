#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace apptest {

// A game made of the given source files (paths in bundletool's source tree: "lua/Main.lua" for
// scripts, "things/readme.txt" for a bundle), built by bundletool into a built-in directory of
// its own inside a temporary folder, with the runner's command line for it.
class ScriptedGame {
public:
    using Files = std::map<std::string, std::string>;
    // Whether bundletool checks the content it builds; a game made to be damaged skips them.
    enum class ContentChecks { run, skip };

    explicit ScriptedGame(const std::map<std::string, std::string>& files, const std::string& version = "1.0.0",
                          ContentChecks checks = ContentChecks::run);

    const std::string& builtin() const { return builtin_; }
    std::string persistent() const { return dir_.file("persistent"); }
    const testsupport::TempDir& dir() const { return dir_; }
    // gameclient with the built-in and persistent directories, no Java, then `extra`.
    std::vector<std::string> command(const std::vector<std::string>& extra) const;
    // Builds more source files into the folder `name` (under the game's folder) with bundletool, as
    // a release of `version`; returns that folder.
    std::string build(const std::string& name, const std::map<std::string, std::string>& files,
                      const std::string& version, ContentChecks checks = ContentChecks::run) const;

private:
    testsupport::TempDir dir_;
    std::string builtin_;
};

} // namespace apptest
