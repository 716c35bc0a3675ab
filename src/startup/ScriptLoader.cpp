#include "startup/ScriptLoader.h"

#include <algorithm>
#include <cctype>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/TextFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "startup/LuaConst.h"

namespace startup {

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test has to come first: with a tail longer than the text the unsigned subtraction
    // would wrap around.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string withoutLuaExtension(std::string name) {
    if (endsWith(name, ".lua")) name.resize(name.size() - 4);
    return name;
}

std::string replaceAll(std::string text, char from, const std::string& to) {
    std::string out;
    for (char c : text) {
        if (c == from) {
            out += to;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The folder part of a script name ("net/proto" for "net/proto/Login"), empty when it has none.
std::string folderPart(const std::string& name) {
    const auto slash = name.rfind('/');
    // A slash at position 0 counts as no folder, so "/Login" gives an empty folder part just as
    // "Login" does.
    return slash == std::string::npos || slash == 0 ? std::string() : name.substr(0, slash);
}

std::string filePart(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

ScriptLoader::ScriptLoader(const LuaConst& settings) : bundleMode_(settings.zip) {}

ScriptLoader::~ScriptLoader() {
    for (auto& entry : bundles_) {
        // A null entry is a key registered as absent and has nothing to unload.
        if (entry.second) entry.second->unload(true);
    }
}

std::string ScriptLoader::bundleKeyFor(const std::string& scriptName) {
    const std::string folder = folderPart(scriptName);
    if (folder.empty()) return "lua";
    std::string key = "lua_" + replaceAll(folder, '/', "_");
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// Both "net/Login" and "net/Login.lua" give "Login.lua.bytes". The case is kept here, unlike in
// the bundle key.
std::string ScriptLoader::assetNameFor(const std::string& scriptName) {
    std::string file = filePart(scriptName);
    if (!endsWith(file, ".lua")) file += ".lua";
    return file + ".bytes";
}

// "lua/lua_ui.bundle" gives "lua_ui", the key bundleKeyFor computes for scripts in the folder
// "ui". Case is kept, so the listed name must be lower-case for the two to match. A name whose
// only dot comes first is returned whole.
std::string ScriptLoader::registrationKey(const std::string& listedName) {
    std::string file = filePart(listedName);
    const auto dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

void ScriptLoader::addSearchPath(const std::string& pattern) {
    if (std::find(searchPaths_.begin(), searchPaths_.end(), pattern) == searchPaths_.end())
        searchPaths_.push_back(pattern);
}

void ScriptLoader::registerBundle(const std::string& key, std::shared_ptr<bundle::AssetBundle> bundle) {
    auto it = bundles_.find(key);
    // Registering the same bundle again must not unload it, since it stays in use under this key.
    if (it != bundles_.end() && it->second && it->second != bundle) it->second->unload(true);
    bundles_[key] = std::move(bundle);
}

std::optional<std::string> ScriptLoader::read(const std::string& name) const {
    return bundleMode_ ? readFromBundle(name) : readFromDirectory(name);
}

std::optional<std::string> ScriptLoader::readFromBundle(const std::string& name) const {
    const auto it = bundles_.find(bundleKeyFor(name));
    if (it == bundles_.end() || !it->second) return std::nullopt;
    // The asset is taken for its bytes and not kept: the bundle decodes it again if asked again.
    auto asset = it->second->loadAsset<bundle::TextFile>(assetNameFor(name));
    if (!asset) return std::nullopt;
    return asset->bytes();
}

std::optional<std::string> ScriptLoader::readFromDirectory(const std::string& name) const {
    if (isAbsolute(name)) return engine::FileSystem::tryReadFile(endsWith(name, ".lua") ? name : name + ".lua");
    const std::string bare = withoutLuaExtension(name);
    for (const std::string& pattern : searchPaths_) {
        const std::string path = replaceAll(pattern, '?', bare);
        // The first existing file decides: its read result is returned as it is, and later
        // patterns are not tried even if the read fails.
        if (engine::FileSystem::fileExists(path)) return engine::FileSystem::tryReadFile(path);
    }
    return std::nullopt;
}

std::string ScriptLoader::errorText(const std::string& name) const {
    if (isAbsolute(name)) return name;
    const std::string bare = withoutLuaExtension(name);
    std::string text;
    for (const std::string& pattern : searchPaths_) text += "\n\tno file '" + replaceAll(pattern, '?', bare) + "'";
    if (bundleMode_) {
        const std::string folder = folderPart(bare);
        const std::string bundleFile = folder.empty() ? "lua" : "lua_" + replaceAll(folder, '/', "_");
        text += "\n\tno file '" + filePart(bare) + ".lua' in " + bundleFile + kBundleExtension;
    }
    return text;
}

} // namespace startup
