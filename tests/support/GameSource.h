#pragma once
#include <map>
#include <string>

#include "BundleBuilder.h"
#include "support/TempDir.h"

namespace testsupport {

// A game's source tree, as its developers keep it ("lua/Main.lua", "shoppanel/ShopPanel.template",
// "atlas_main/icon.png"), built by bundletool's own code into a resource folder: the one way
// fixtures make a game's built-in content.
class GameSource {
public:
    using Files = std::map<std::string, std::string>;
    using Checks = bundletool::BundleBuilder::Checks;

    GameSource() = default;
    explicit GameSource(const Files& files) { write(files); }

    // Adds or replaces a file (path below the tree: its bytes).
    void write(const std::string& path, const std::string& bytes) const { dir_.write("src/" + path, bytes); }
    void write(const Files& files) const;
    std::string path() const { return dir_.file("src"); }
    // Builds the tree as release 1.0.0 into `folder` (a fixture's built-in folder), over what is
    // there. Content broken on purpose needs Checks::Off.
    void buildInto(const std::string& folder, Checks checks = Checks::StopAtFirst) const;

private:
    TempDir dir_;
};

} // namespace testsupport
