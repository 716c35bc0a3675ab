#include "resources/AssetManager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "core/EngineInstances.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/engine/Engine.h"
#include "platform/ui/drawing/Image.h"
#include "platform/web/WebFetch.h"
#include "resources/AssetPath.h"
#include "resources/LocalResourceCheck.h"
#include "resources/ResourceFiles.h"

namespace resources {

namespace {

constexpr const char* manifestBundle = "data";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::shared_ptr<KaAsset> findRunning(const std::vector<std::shared_ptr<KaAsset>>& list, const std::string& path) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&path](const auto& asset) { return asset->assetUrl() == path; });
    return found == list.end() ? nullptr : *found;
}

} // namespace

// ---- creation ----

AssetManager& AssetManager::instance(engine::Engine& eng) {
    core::EngineInstances& instances = core::EngineInstances::of(eng);
    if (AssetManager* existing = instances.component<AssetManager>()) return *existing;
    engine::GameObject* host = eng.createObject("AssetManager");
    eng.keepAcrossScenes(host);
    host->transform()->setLocalPosition({0, 0, 0});
    host->transform()->setLocalEulerAngles({0, 0, 0});
    host->transform()->setLocalScale({1, 1, 1});
    AssetManager* manager = host->addComponent<AssetManager>();
    instances.setComponent(typeid(AssetManager), manager);
    manager->Init();
    return *manager;
}

void AssetManager::onDestroy() {
    // Queued and running loads hold their handlers (and the batches in them) until they finish;
    // they never will now, so let go of them here.
    const auto letGo = [](const auto& list) {
        // A batch holds its loads and their handlers hold the batch; clearing the handlers breaks
        // that cycle, which dropping the lists alone would not.
        for (const auto& asset : list) asset->completeHandler.clear();
    };
    letGo(mAssetsWating);
    letGo(mAssetsLoading);
    letGo(mAssetsLoaded);
    mAssetsWating.clear();
    mAssetsLoading.clear();
    mAssetsLoaded.clear();
}

// ---- manifest ----

void AssetManager::Init() {
    // Both flags are reset before the request, because a load that is done already calls its
    // handler inside LoadAsset; resetting them afterwards would wipe out its result. The old
    // manifest stays in place, so GetAllDependencies keeps answering from it during a reload.
    init = false;
    manifestSettled_ = false;
    const engine::Ref<AssetManager> self(this);
    LoadAsset(manifestBundle, AssetPathType::Type_RunAssets, AssetComplete([self](std::shared_ptr<KaAsset> asset) {
                  if (AssetManager* manager = self.get()) manager->onManifestLoaded(asset);
              }));
}

void AssetManager::onManifestLoaded(const std::shared_ptr<KaAsset>& asset) {
    // Set before the early returns, so that WaitInit also ends when the bundle or the manifest in
    // it could not be had.
    manifestSettled_ = true;
    const auto bundle = asset ? asset->AssetBundle() : nullptr;
    if (!bundle) return;  // a failed load leaves the manifest and init as they were
    auto manifest = bundle->loadAsset<bundle::BundleManifest>(bundle::BundleManifest::assetName);
    if (!manifest) return;
    mainfest = std::move(manifest);
    init = true;
}

engine::Task AssetManager::WaitInit() { return waitForManifest(engine::Ref<AssetManager>(this)); }

// Static, with its own Ref in the coroutine frame: the task can outlive the manager, and the test
// for an empty self then ends the wait instead of reading a destroyed object.
engine::Task AssetManager::waitForManifest(engine::Ref<AssetManager> self) {
    const auto settled = [self] { return !self || self->init || self->manifestSettled_; };
    if (settled()) co_return;
    // Named, not a temporary: g++ 12 destroys a temporary with a std::function in it twice.
    engine::WaitUntil wait{settled};
    co_await wait;
}

std::vector<std::string> AssetManager::GetAllDependencies(const std::string& name) const {
    if (!mainfest) throw std::runtime_error("GetAllDependencies: the asset manifest is not loaded yet");
    // The name itself comes first: "a" with the dependencies "b" and "c" gives {"a", "b", "c"}.
    // spriteTask relies on this when it takes index 0 as the atlas.
    std::vector<std::string> paths{name};
    const auto dependencies = mainfest->getAllDependencies(name);
    paths.insert(paths.end(), dependencies.begin(), dependencies.end());
    return paths;
}

// ---- requests ----

std::shared_ptr<KaAsset> AssetManager::LoadAsset(const std::string& path, AssetPathType pathType,
                                                 const AssetComplete& completeFun, AssetType assetType) {
    if (path.empty()) return nullptr;
    const auto asset = FindAsset(path, pathType);
    // A repeated request also draws a new number, which moves a waiting load forward. If A gets 0,
    // B gets 1 and A is asked for again, A now has 2 and starts before B when both are of the same
    // kind.
    asset->setPRI(mPRI++);
    asset->setAssetType(assetType);  // the latest request sets the kind
    if (!asset->IsDone()) {
        asset->completeHandler += completeFun;
    } else {
        // A finished load has no completion still to come, so the callback runs here, before the
        // caller has the returned handle.
        completeFun(asset);
    }
    return asset;
}

std::shared_ptr<BatchAsset> AssetManager::LoadBatchAsset(const std::vector<std::string>& paths,
                                                         AssetPathType pathType, const BatchComplete& completeFun,
                                                         AssetType assetType) {
    return BatchAsset::CreateBatch(*this, paths, pathType, completeFun, assetType);
}

void AssetManager::DestroyLoadedAsset(const std::shared_ptr<KaAsset>& asset) {
    if (asset) mAssetsLoaded.erase(asset);
}

std::shared_ptr<KaAsset> AssetManager::FindAsset(const std::string& path, AssetPathType pathType) {
    if (path.empty()) return nullptr;
    // The path kind takes no part in the search: a request of another kind shares the load.
    // A loaded path is handed out as it is: a renewed request does not hold off its unload, so
    // a failed fetch is tried again and a bundle nobody counts goes on schedule.
    if (auto asset = mAssetsLoaded.find(path)) return asset;
    if (auto asset = findRunning(mAssetsLoading, path)) return asset;
    if (auto asset = mAssetsWating.find(path)) return asset;

    auto asset = std::make_shared<KaAsset>(path, pathType, engine::Ref<AssetManager>(this));
    const engine::Ref<AssetManager> self(this);
    asset->completeHandler += AssetComplete([self](std::shared_ptr<KaAsset> done) {
        if (AssetManager* manager = self.get()) manager->LoadNext(done);
    });
    if (static_cast<int>(mAssetsLoading.size()) < mMaxCount) {
        mAssetsLoading.push_back(asset);
        startLoad(asset);
    } else {
        mAssetsWating.push_back(asset);
    }
    return asset;
}

void AssetManager::LoadNext(const std::shared_ptr<KaAsset>& asset) {
    if (!asset) return;
    const auto loading = std::find(mAssetsLoading.begin(), mAssetsLoading.end(), asset);
    if (loading != mAssetsLoading.end()) mAssetsLoading.erase(loading);
    // The result is not looked at, so a failed load is filed as loaded too.
    mAssetsLoaded.push_back(asset);
    // UI before Default; within a kind the most recent request first (PRI values are unique).
    const auto next = mAssetsWating.takeNext();
    if (!next) return;
    mAssetsLoading.push_back(next);
    startLoad(next);
}

// The loading list needs no notice, as findRunning compares the current URL of its entries on each
// search and keeps no index.
void AssetManager::AssetChanged(const KaAsset& asset) {
    mAssetsLoaded.renamed(asset);
    mAssetsWating.renamed(asset);
    mAssetsWating.reorder(asset);
}

void AssetManager::startLoad(const std::shared_ptr<KaAsset>& asset) { startTask(asset->BeginLoad()); }

// ---- local resource copy ----

int AssetManager::checkLocalPath() {
    // Scripts learn whether files were copied, so they know when a restart must load them.
    return static_cast<int>(
        LocalResourceCheck(AssetPath::GetInstance(gameObject()->engine()), [this](const std::string& url) {
            return web::WebFetch::readAll(url, &gameObject()->engine().application());
        }).run());
}

void AssetManager::WriteFile(const std::string& path, std::string_view bytes) { ResourceFiles::writeFile(path, bytes); }

void AssetManager::FileCopy(const std::string& source, const std::string& target) {
    ResourceFiles::copyFile(source, target);
}

std::string AssetManager::ReadConfig() {
    return ResourceFiles::readConfig(gameObject()->engine().resources());
}

// ---- sprites ----

std::shared_ptr<bundle::Asset> AssetManager::LoadAssetSpriteSync(const std::string&) { return nullptr; }

void AssetManager::LoadAssetSpriteAsync(const std::string& altasName, const std::string& spriteName,
                                        SpriteLoaded func) {
    // Asked here, not in the task, so that a missing manifest is an error to the caller.
    auto paths = GetAllDependencies(lowerCase(altasName));
    startTask(spriteTask(engine::Ref<AssetManager>(this), std::move(paths), spriteName, std::move(func)));
}

// The parameters are taken by value because they are used after the first suspension, when
// references to the caller's objects could dangle.
engine::Task AssetManager::spriteTask(engine::Ref<AssetManager> self, std::vector<std::string> paths,
                                      std::string spriteName, SpriteLoaded func) {
    const auto batch = BatchAsset::CreateBatch(*self, paths, AssetPathType::Type_RunAssets);
    while (!batch->isDone()) co_await engine::NextFrame{};
    // LoadAll goes through the batch from the back, so the dependencies have their turn before the
    // atlas at index 0.
    batch->LoadAll();
    const auto atlas = batch->GetAsset(0);
    const auto bundle = atlas ? atlas->AssetBundle() : nullptr;
    if (!bundle) co_return;
    auto sprite = bundle->loadAsset(spriteName);
    if (func) func(std::move(sprite));
}

void AssetManager::SetNativeSize(engine::Object* obj) {
    // The cast gives null for a null object as well as for one of another type, so both are
    // ignored.
    if (auto* image = dynamic_cast<ui::Image*>(obj)) image->setNativeSize();
}

} // namespace resources
