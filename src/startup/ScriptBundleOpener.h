#pragma once
#include <memory>
#include <optional>
#include <string>

namespace bundle {
class AssetBundle;
class SignedFileList;
}

namespace engine {
class Engine;
}

namespace startup {

class ScriptLoader;

// Opens the script manifest and every script bundle it lists when a Lua state is created, each
// file from the persistent copy when it exists there and may be used, else from the built-in one.
//
// Persistent script files are downloaded code. With a public key set (ScriptSignature), a
// persistent file is used only when the signed list beside the persistent manifest holds its
// digest; otherwise the built-in copy is used and a warning says which file failed and why. With
// no key, persistent files are used as they are, and one warning per opening says so.
class ScriptBundleOpener {
public:
    ScriptBundleOpener(engine::Engine& engine, ScriptLoader& loader);
    ~ScriptBundleOpener();

    // Registers every listed bundle with the loader and returns the open manifest bundle, which the
    // state holds until it is disposed. Throws when the manifest cannot be opened or holds no manifest.
    std::shared_ptr<bundle::AssetBundle> open();

private:
    // "Android/<name>" under the base chosen for this one file.
    std::string chooseFile(const std::string& relativeName);
    bool persistentCopyMayBeUsed(const std::string& relativeName, const std::string& path);
    void loadSignedList();

    engine::Engine& engine_;
    ScriptLoader& loader_;
    std::string publicKey_;
    std::unique_ptr<bundle::SignedFileList> signedList_;
    std::string signedListError_;
    bool signedListLoaded_ = false;
};

} // namespace startup
