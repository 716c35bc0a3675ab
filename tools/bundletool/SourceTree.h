#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bundletool {

// The content a build reads: one folder per asset bundle and a lua/ tree of scripts.
//
// A bundle folder holds its assets (files in subfolders count under their own file name) and may
// hold "bundle.json": {"dependencies": ["common"], "order": ["Panel.template"],
// "sprites": {"frame.png": {"borders": [8, 8, 8, 8]}}}. Dependencies are also taken from the asset
// references of its templates; a sprite's borders go into its entry's metadata.
class SourceTree {
public:
    struct Asset {
        std::string name;
        std::filesystem::path file;
        std::string metadata;  // the entry's metadata (a sprite's borders), empty for none
    };
    struct Bundle {
        std::string name;  // the folder name, lower-cased
        std::vector<Asset> assets;  // in the order the bundle stores them
        std::set<std::string> dependencies;
    };
    struct Script {
        std::string relativePath;  // under lua/, with "/" between folders
        std::string asset;         // Login.lua.bytes
        std::filesystem::path file;
    };

    // Reads and checks the tree; throws BuildError for a missing folder, malformed settings or
    // templates, references to unknown bundles or assets, and scripts that share a key and name.
    // A folder of the tree that is the build's own output (`skip`) is not content.
    static SourceTree scan(const std::filesystem::path& root, const std::filesystem::path& skip = {});

    const std::map<std::string, Bundle>& bundles() const { return bundles_; }
    // Scripts by bundle key ("lua", "lua_net_proto"), each key's scripts sorted by asset name.
    const std::map<std::string, std::vector<Script>>& scripts() const { return scripts_; }

    // What the scan left out and why, one line each: entries that are no regular file (dangling
    // links, pipes), and folders that hold version.txt or files.txt (a built resource folder or a
    // persistent folder, not a bundle). Hidden entries are left out without a word.
    const std::vector<std::string>& skipped() const { return skipped_; }

    // The bundle key and the asset name of a script path under lua/ ("net/proto/Login.lua" →
    // "lua_net_proto", "Login.lua.bytes"). `require` reads every "." of a module name as "/", so a
    // dot in a folder or file name counts as a folder break: "proto.v2/Login.lua", required as
    // "proto.v2.Login", goes into "lua_proto_v2".
    static std::string scriptKey(const std::string& relativePath);
    static std::string scriptAsset(const std::string& relativePath);

private:
    void scanBundle(const std::filesystem::path& folder);
    std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder);
    bool looksLikeResourceFolder(const std::filesystem::path& folder);
    void scanScripts(const std::filesystem::path& folder);
    void readSettings(Bundle& bundle, const std::filesystem::path& file, std::vector<std::string>& order,
                      std::map<std::string, std::string>& metadata) const;
    void inferReferences();

    std::map<std::string, Bundle> bundles_;
    std::map<std::string, std::vector<Script>> scripts_;
    std::vector<std::string> skipped_;
};

} // namespace bundletool
