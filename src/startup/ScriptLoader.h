#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bundle {
class AssetBundle;
}

namespace startup {

class LuaConst;

// The script loader: turns a script name ("Main.lua", or a module name given to require with its
// dots made "/") into the bytes of the script, from the registered script bundles (bundle mode,
// LuaConst.zip) or from files along the search paths (directory mode).
//
// The script host owns one loader per script state; destroying it unloads every registered
// bundle with the assets loaded from it. Which way it reads is `settings.zip` when it is made: a
// script that changes LuaConst.zip changes the next state's loader (after a restart), not its own.
class ScriptLoader {
public:
    // The file extension of script bundles, as listed in the script manifest ("lua/lua_ui.bundle").
    static constexpr const char* kBundleExtension = ".bundle";

    explicit ScriptLoader(const LuaConst& settings);
    ScriptLoader(const ScriptLoader&) = delete;
    ScriptLoader& operator=(const ScriptLoader&) = delete;

    // The script's bytes (source or precompiled code, as packed), or nothing when it is not found.
    std::optional<std::string> read(const std::string& name) const;
    // The places looked at for `name`, one "\n\tno file '...'" line each, for error messages.
    std::string errorText(const std::string& name) const;

    // Appends a pattern in which "?" stands for the script name; a pattern already listed is not added.
    void addSearchPath(const std::string& pattern);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Registers a bundle under its key, replacing an earlier one; a null bundle registers the key as absent.
    void registerBundle(const std::string& key, std::shared_ptr<bundle::AssetBundle> bundle);
    std::size_t bundleCount() const { return bundles_.size(); }

    // "lua" for a name without folders, else "lua_" + the folder part lower-cased with "/" made "_".
    static std::string bundleKeyFor(const std::string& scriptName);
    // The part after the last "/", with ".lua" added unless present, then ".bytes".
    static std::string assetNameFor(const std::string& scriptName);
    // The key a listed script bundle is registered under: its file name without folder and extension.
    static std::string registrationKey(const std::string& listedName);
    static bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

    ~ScriptLoader();

private:
    std::optional<std::string> readFromBundle(const std::string& name) const;
    std::optional<std::string> readFromDirectory(const std::string& name) const;

    bool bundleMode_;
    std::map<std::string, std::shared_ptr<bundle::AssetBundle>> bundles_;
    std::vector<std::string> searchPaths_;
};

} // namespace startup
