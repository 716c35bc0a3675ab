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
// no key, persistent files are used as they are, and one warning per opening says so. Either way
// a persistent file is read once: the bytes checked are the bytes opened, and a copy that does not
// open (cut short, damaged) gives way to the built-in one with a warning naming it.
//
// A persistent script set older than the built-in release is not used at all (one warning): its
// release is the one its signed list was signed for, or without a key the persistent version.txt.
// So an old signed release replayed over a newer application is refused, and stale scripts of an
// earlier update never run over the scripts an application update brought.
class ScriptBundleOpener {
public:
    ScriptBundleOpener(engine::Engine& engine, ScriptLoader& loader);
    ~ScriptBundleOpener();

    // Registers every listed bundle with the loader and returns the open manifest bundle, which the
    // state holds until it is disposed. Throws when the manifest cannot be opened or holds no manifest.
    std::shared_ptr<bundle::AssetBundle> open();

private:
    // "Android/<name>": the persistent copy when it may be used and opens, else the built-in one;
    // nullptr, with the reason in `error`, when the built-in one does not open either.
    std::shared_ptr<bundle::AssetBundle> openFile(const std::string& relativeName, bool isManifest, std::string* error);
    std::shared_ptr<bundle::AssetBundle> openPersistentCopy(const std::string& relativeName, bool isManifest);
    // Why these bytes of a persistent file may not be used; empty when they may.
    std::string refusalOf(const std::string& relativeName, const std::string& bytes);
    // Whether the persistent scripts are not older than the built-in ones (decided once, warned once).
    bool persistentSetIsCurrent();
    // The persistent set's release as text, or nothing when it names none that can be compared.
    std::optional<std::string> persistentRelease();
    void loadSignedList();
    std::string persistentPath(const std::string& relativeName) const;
    std::string builtinPath(const std::string& relativeName) const;

    engine::Engine& engine_;
    ScriptLoader& loader_;
    std::string publicKey_;
    std::unique_ptr<bundle::SignedFileList> signedList_;
    std::string signedListError_;
    bool signedListLoaded_ = false;
    std::optional<bool> persistentSetIsCurrent_;
};

} // namespace startup
