#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ScriptComponent.h"
#include "resources/AssetList.h"
#include "resources/AssetPathType.h"
#include "resources/AssetType.h"
#include "resources/BatchAsset.h"
#include "resources/KaAsset.h"
#include "resources/LoadQueue.h"

namespace bundle {
class Asset;
class BundleManifest;
} // namespace bundle

namespace engine {
class Engine;
}

namespace resources {

// The single entry point for bundle loads, and the keeper of the local resource copy.
//
// Every request names a bundle by path; all requests for one path share one KaAsset. At most
// mMaxCount fetches run at once; the rest wait in a queue that is worked off, one per finished
// fetch, UI loads first and then the most recently requested. At creation it loads the dependency
// manifest (the bundle "data"). Lives on its own host object "AssetManager", which survives scene
// loads; all load and unload tasks run on it. Main thread only.
//
// Script-facing failures (bad version texts, failed writes, a missing manifest) throw
// std::runtime_error; load failures are results of the KaAsset, never errors.
class AssetManager : public engine::ScriptComponent {
public:
    using SpriteLoaded = std::function<void(std::shared_ptr<bundle::Asset>)>;

    // The single instance on the running engine, made (with its host object) on first use and
    // again only after it has been destroyed.
    static AssetManager& instance(engine::Engine& engine);

    std::string typeName() const override { return "AssetManager"; }
    void onDestroy() override;

    // ---- manifest ----
    // Starts (again) the load of the dependency manifest.
    void Init();
    // A task that ends once the manifest is loaded, or once its load has failed (start-up must go
    // on without it then); at once when it is loaded already.
    engine::Task WaitInit();
    // `name`, then every bundle it needs directly or indirectly, in the manifest's order. Throws
    // before the manifest has been loaded.
    std::vector<std::string> GetAllDependencies(const std::string& name) const;

    // ---- requests ----
    // One request: nullptr for an empty path. A load that is done already calls `completeFun`
    // before this returns.
    std::shared_ptr<KaAsset> LoadAsset(const std::string& path, AssetPathType pathType,
                                       const AssetComplete& completeFun = {}, AssetType assetType = AssetType::Default);
    std::shared_ptr<BatchAsset> LoadBatchAsset(const std::vector<std::string>& paths, AssetPathType pathType,
                                               const BatchComplete& completeFun = {},
                                               AssetType assetType = AssetType::Default);
    // Takes `asset` out of the loaded list, without unloading it or looking at its count.
    void DestroyLoadedAsset(const std::shared_ptr<KaAsset>& asset);
    // The load for `path` from the loaded, loading or waiting list, in that order, or a new one
    // (started at once when a fetch slot is free, else queued).
    std::shared_ptr<KaAsset> FindAsset(const std::string& path, AssetPathType pathType);
    // The scheduler's completion handler, the first of every load.
    void LoadNext(const std::shared_ptr<KaAsset>& asset);
    // Told by a load whose path, kind or request number changed, so that searches and the queue
    // order see the new value.
    void AssetChanged(const KaAsset& asset);

    // ---- local resource copy ----
    // Copies newer built-in resources over the persistent copy (see LocalResourceCheck).
    // Returns the number of files it copied: 0 when the persistent copy was current (or absent).
    int checkLocalPath();
    void WriteFile(const std::string& path, std::string_view bytes);
    void FileCopy(const std::string& source, const std::string& target);
    std::string ReadConfig();

    // ---- sprites ----
    // There is no synchronous loading: always nullptr.
    std::shared_ptr<bundle::Asset> LoadAssetSpriteSync(const std::string& resPath);
    // Loads the atlas bundle (lower-cased) with its dependencies as one batch, then calls `func`
    // with the first asset named `spriteName` in it (nullptr when there is none). Nothing is called
    // when the atlas bundle fails to load. Throws before the manifest has been loaded.
    void LoadAssetSpriteAsync(const std::string& altasName, const std::string& spriteName, SpriteLoaded func);
    // Resizes a UI image to its sprite's pixel size; every other object is left alone.
    void SetNativeSize(engine::Object* obj);

    // ---- state (public, as the scripts and the start-up code read it) ----
    std::shared_ptr<bundle::BundleManifest> mainfest;  // kept after its bundle unloads
    std::string fileListStr;
    std::string versionStr;
    // Queued loads, shown in queue order; the next to start is taken by kind and recency.
    LoadQueue mAssetsWating;
    // Never more than mMaxCount, so a plain list is searched.
    std::vector<std::shared_ptr<KaAsset>> mAssetsLoading;
    AssetList mAssetsLoaded;
    int mMaxCount = 4;
    std::int64_t mPRI = 0;
    bool init = false;

private:
    static engine::Task waitForManifest(engine::Ref<AssetManager> self);
    static engine::Task spriteTask(engine::Ref<AssetManager> self, std::vector<std::string> paths,
                                   std::string spriteName, SpriteLoaded func);
    void onManifestLoaded(const std::shared_ptr<KaAsset>& asset);
    void startLoad(const std::shared_ptr<KaAsset>& asset);

    bool manifestSettled_ = false;  // the latest manifest load has finished, loaded or not
};

} // namespace resources
