#include "startup/ScriptBundleOpener.h"

#include <stdexcept>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/SignedFileList.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "resources/AssetPath.h"
#include "startup/LuaConst.h"
#include "startup/ScriptLoader.h"
#include "startup/ScriptSignature.h"

namespace startup {

ScriptBundleOpener::ScriptBundleOpener(engine::Engine& engine, ScriptLoader& loader)
    : engine_(engine), loader_(loader), publicKey_(ScriptSignature::publicKey()) {}

ScriptBundleOpener::~ScriptBundleOpener() = default;

std::shared_ptr<bundle::AssetBundle> ScriptBundleOpener::open() {
    if (publicKey_.empty()) engine::Log::warning("persistent script bundles are not verified: no script signing key is set");
    const std::string osDir = LuaConst::of(engine_).osDir;
    const std::string manifestPath = chooseFile(osDir);
    std::string error;
    auto manifestBundle = bundle::AssetBundle::loadFromFile(manifestPath, &error);
    if (!manifestBundle) throw std::runtime_error("cannot open the script manifest " + manifestPath + ": " + error);
    auto manifest = manifestBundle->loadAsset<bundle::BundleManifest>(bundle::BundleManifest::assetName, &error);
    if (!manifest) throw std::runtime_error("the script manifest " + manifestPath + " holds no manifest: " + error);
    for (const std::string& listed : manifest->bundleNames()) {
        const std::string path = chooseFile(listed);
        std::string bundleError;
        auto scripts = bundle::AssetBundle::loadFromFile(path, &bundleError);
        // An unreadable bundle is registered as absent: only its own scripts fail, when read.
        loader_.registerBundle(ScriptLoader::registrationKey(listed), std::move(scripts));
    }
    return manifestBundle;
}

std::string ScriptBundleOpener::chooseFile(const std::string& relativeName) {
    const std::string osDir = LuaConst::of(engine_).osDir;
    resources::AssetPath& paths = resources::AssetPath::GetInstance(engine_);
    const engine::Application& app = engine_.application();
    const std::string persistent = app.persistentDir() + "/" + osDir + "/" + relativeName;
    if (paths.LocalFileExistEx(osDir + "/" + relativeName) && persistentCopyMayBeUsed(relativeName, persistent)) {
        return persistent;
    }
    return app.streamingAssetsPath() + "/" + osDir + "/" + relativeName;
}

bool ScriptBundleOpener::persistentCopyMayBeUsed(const std::string& relativeName, const std::string& path) {
    if (publicKey_.empty()) return true;
    loadSignedList();
    std::string reason;
    if (!signedList_) {
        reason = signedListError_;
    } else if (auto bytes = engine::FileSystem::tryReadFile(path); !bytes) {
        reason = "it cannot be read";
    } else if (!signedList_->holds(relativeName, *bytes)) {
        reason = "its digest is not in the signed list";
    } else {
        return true;
    }
    engine::Log::warning("persistent script file " + path + " not used (" + reason + "); using the built-in copy");
    return false;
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

} // namespace startup
