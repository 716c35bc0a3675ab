#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace startup {

// Writes script bundles and their manifest, as a build of the scripts lays them out, under
// ROOT/Android: the manifest bundle "Android" and one bundle "lua/<key>.bundle" per key.
class ScriptTree {
public:
    // A script file of a bundle: key "lua" holds top-level scripts, "lua_net" those of net/, ...
    ScriptTree& script(const std::string& key, const std::string& assetName, const std::string& source);
    // Writes the bundles (all, or only the named ones) and, when asked, the manifest listing every key.
    void write(const std::string& root, bool withManifest = true, const std::vector<std::string>& only = {}) const;
    static std::string listedName(const std::string& key) { return "lua/" + key + ".bundle"; }

private:
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> bundles_;
};

} // namespace startup
