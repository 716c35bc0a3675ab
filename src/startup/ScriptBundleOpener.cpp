#include "startup/ScriptBundleOpener.h"

#include <stdexcept>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/SignedFileList.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "resources/AssetPath.h"
#include "resources/ResourceVersion.h"
#include "startup/LuaConst.h"
#include "startup/ScriptLoader.h"
#include "startup/ScriptSignature.h"

namespace startup {

namespace {

std::string fileNameOf(const std::string& relativeName) {
    const auto slash = relativeName.find_last_of('/');
    return slash == std::string::npos ? relativeName : relativeName.substr(slash + 1);
}

// The version a version.txt holds, or nothing when it is missing or holds none.
std::optional<resources::ResourceVersion> versionIn(const std::string& path) {
    const auto text = engine::FileSystem::tryReadFile(path);
    if (!text) return std::nullopt;
    try {
        return resources::ResourceVersion::parse(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<resources::ResourceVersion> parsedRelease(const std::string& text) {
    try {
        return resources::ResourceVersion::parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool holdsManifest(bundle::AssetBundle& bundle, std::string* error) {
    return bundle.loadAsset<bundle::BundleManifest>(bundle::BundleManifest::assetName, error) != nullptr;
}

} // namespace

ScriptBundleOpener::ScriptBundleOpener(engine::Engine& engine, ScriptLoader& loader)
    : engine_(engine), loader_(loader), publicKey_(ScriptSignature::publicKey()) {}

// Defined here because the header only forward-declares SignedFileList, and the unique_ptr needs
// the complete type to delete it.
ScriptBundleOpener::~ScriptBundleOpener() = default;

std::shared_ptr<bundle::AssetBundle> ScriptBundleOpener::open() {
    if (publicKey_.empty())
        engine::Log::warning("persistent script bundles are not verified: no script signing key is set");
    const std::string osDir = LuaConst::of(engine_).osDir;
    std::string error;
    auto manifestBundle = openFile(osDir, true, &error);
    if (!manifestBundle) throw std::runtime_error(error);
    auto manifest = manifestBundle->loadAsset<bundle::BundleManifest>(bundle::BundleManifest::assetName, &error);
    for (const std::string& listed : manifest->bundleNames()) {
        // An unreadable bundle is registered as absent: only its own scripts fail, when read.
        loader_.registerBundle(ScriptLoader::registrationKey(listed), openFile(listed, false, &error));
    }
    return manifestBundle;
}

std::shared_ptr<bundle::AssetBundle> ScriptBundleOpener::openFile(const std::string& relativeName, bool isManifest,
                                                                  std::string* error) {
    const std::string osDir = LuaConst::of(engine_).osDir;
    if (resources::AssetPath::GetInstance(engine_).LocalFileExistEx(osDir + "/" + relativeName) &&
        persistentSetIsCurrent()) {
        if (auto bundle = openPersistentCopy(relativeName, isManifest)) return bundle;
    }
    const std::string path = builtinPath(relativeName);
    std::string why;
    auto bundle = bundle::AssetBundle::loadFromFile(path, &why);
    if (bundle && isManifest && !holdsManifest(*bundle, &why)) {
        *error = "the script manifest " + path + " holds no manifest: " + why;
        return nullptr;
    }
    if (!bundle) *error = (isManifest ? "cannot open the script manifest " + path + ": " : "") + why;
    return bundle;
}

std::shared_ptr<bundle::AssetBundle> ScriptBundleOpener::openPersistentCopy(const std::string& relativeName,
                                                                            bool isManifest) {
    const std::string path = persistentPath(relativeName);
    // Read once: what is checked below is what is opened, whatever happens to the file meanwhile.
    auto bytes = engine::FileSystem::tryReadFile(path);
    std::string reason = bytes ? refusalOf(relativeName, *bytes) : "it cannot be read";
    if (reason.empty()) {
        std::string why;
        auto bundle = bundle::AssetBundle::loadFromMemory(std::move(*bytes), &why, fileNameOf(relativeName));
        if (bundle && (!isManifest || holdsManifest(*bundle, &why))) return bundle;
        reason = "it cannot be opened: " + why;
    }
    engine::Log::warning("persistent script file " + path + " not used (" + reason + "); using the built-in copy");
    return nullptr;
}

std::string ScriptBundleOpener::refusalOf(const std::string& relativeName, const std::string& bytes) {
    if (publicKey_.empty()) return {};
    loadSignedList();
    if (!signedList_) return signedListError_;
    if (!signedList_->holds(relativeName, bytes)) return "its digest is not in the signed list";
    return {};
}

// ---- the release of the persistent set ----

bool ScriptBundleOpener::persistentSetIsCurrent() {
    if (persistentSetIsCurrent_) return *persistentSetIsCurrent_;
    persistentSetIsCurrent_ = true;
    const auto builtin = versionIn(engine_.application().streamingAssetsPath() + "/version.txt");
    const auto release = persistentRelease();
    if (!builtin || !release) return true;
    const auto version = parsedRelease(*release);
    if (version && *version >= *builtin) return true;
    persistentSetIsCurrent_ = false;
    const std::string what = version ? "are older than" : "name no release comparable with";
    engine::Log::warning("persistent scripts of release " + *release + " " + what + " the built-in release " +
                         builtin->toString() + ": using the built-in scripts");
    return false;
}

std::optional<std::string> ScriptBundleOpener::persistentRelease() {
    if (publicKey_.empty()) {
        const auto version = versionIn(engine_.application().persistentDir() + "/version.txt");
        return version ? std::optional(version->toString()) : std::nullopt;
    }
    // Without a valid list every file is refused on its own, with the list's failure as the reason.
    loadSignedList();
    return signedList_ ? std::optional(signedList_->release()) : std::nullopt;
}

void ScriptBundleOpener::loadSignedList() {
    if (signedListLoaded_) return;
    signedListLoaded_ = true;
    const std::string dir = engine_.application().persistentDir() + "/" + LuaConst::of(engine_).osDir;
    auto list = bundle::SignedFileList::loadFromDirectory(dir, publicKey_, &signedListError_);
    if (list) {
        signedList_ = std::make_unique<bundle::SignedFileList>(std::move(*list));
    } else {
        signedListError_ = "the signed list is not valid: " + signedListError_;
    }
}

std::string ScriptBundleOpener::persistentPath(const std::string& relativeName) const {
    return engine_.application().persistentDir() + "/" + LuaConst::of(engine_).osDir + "/" + relativeName;
}

std::string ScriptBundleOpener::builtinPath(const std::string& relativeName) const {
    return engine_.application().streamingAssetsPath() + "/" + LuaConst::of(engine_).osDir + "/" + relativeName;
}

} // namespace startup
