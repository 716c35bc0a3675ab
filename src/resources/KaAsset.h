#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "resources/AssetPathType.h"
#include "resources/AssetResult.h"
#include "resources/AssetType.h"

namespace bundle {
class Asset;
class AssetBundle;
} // namespace bundle
namespace web {
class WebFetch;
}

namespace engine {
class Engine;
}

namespace resources {

class AssetManager;
class KaAsset;

// Called when a load has finished, with or without error.
using AssetComplete = engine::Delegate<void(std::shared_ptr<KaAsset>), struct AssetCompleteTag>;

// One bundle load, shared by every request for its path. Made and started only by AssetManager.
//
// Life: loading (fetch running) -> done (result set, handlers called) -> 1 s later unloading is
// allowed -> when no batch counts it then, 1 s later it is unloaded and leaves the scheduler's
// lists, unless a batch counted it again meanwhile. All waits are in scaled game time.
class KaAsset : public std::enable_shared_from_this<KaAsset> {
public:
    using Objects = std::vector<std::shared_ptr<bundle::Asset>>;

    KaAsset(std::string assetUrl, AssetPathType pathType, engine::Ref<AssetManager> scheduler);
    ~KaAsset();
    KaAsset(const KaAsset&) = delete;
    KaAsset& operator=(const KaAsset&) = delete;

    // ---- properties ----
    const std::string& assetUrl() const { return assetUrl_; }
    // The setters of the path, the request number and the kind tell the scheduler, whose searches
    // and queue order depend on them.
    void setAssetUrl(std::string url);
    AssetResult assetResult() const { return assetResult_; }
    void setAssetResult(AssetResult result) { assetResult_ = result; }
    std::int64_t PRI() const { return PRI_; }
    void setPRI(std::int64_t pri);
    AssetPathType pathType() const { return pathType_; }
    void setPathType(AssetPathType type) { pathType_ = type; }
    AssetType assetType() const { return assetType_; }
    void setAssetType(AssetType type);
    // The number of batches that count this load; may fall below 0. Writing it does nothing else.
    int RefCount() const { return refCount_; }
    void setRefCount(int count) { refCount_ = count; }
    bool IsDone() const { return isDone_; }
    void setIsDone(bool done) { isDone_ = done; }
    // The fetch's error text; empty when there is no fetch or no error.
    std::string Error() const;
    // The fetched bundle: when the fetch has finished without error and the bundle is still loaded.
    std::shared_ptr<bundle::AssetBundle> AssetBundle() const;

    bool allowDelete() const { return allowDelete_; }
    bool destroying() const { return destroying_; }
    bool loaded() const { return loaded_; }

    // Handlers called in the order they were added, once, when the load finishes. They are let go
    // after that call, so that a handler holding a batch that holds this load makes no cycle.
    AssetComplete completeHandler;
    void addCompleteHandler(const AssetComplete& handler) { completeHandler += handler; }
    void removeCompleteHandler(const AssetComplete& handler) { completeHandler -= handler; }

    // ---- operations ----
    // Every asset of the bundle, loaded once: later calls give the same array. Nothing (nullptr)
    // when there is no bundle.
    std::shared_ptr<const Objects> LoadAll();
    // Unloads the bundle; with false the objects already taken from it stay alive.
    void UnLoad(bool withAssets);
    // The load task; the scheduler runs it on its own host component.
    engine::Task BeginLoad();
    // Starts the delayed unload when no batch counts this load and unloading is allowed.
    void DestoryAssets();
    engine::Task DelayDestoryAssets();
    // Unloads the bundle, lets go of the fetch and resets the count and the done state.
    void Clear();
    void Dispose();

private:
    static engine::Task loadTask(std::shared_ptr<KaAsset> self);
    static engine::Task unloadTask(std::shared_ptr<KaAsset> self);
    std::string loadUrl() const;
    // The engine of the scheduler that made this load.
    engine::Engine& engineOfLoad() const;
    void tellScheduler() const;
    void callHandlers();

    std::shared_ptr<web::WebFetch> www_;
    bool isDone_ = false;
    bool allowDelete_ = false;
    int refCount_ = 0;
    bool unloadAll_ = false;
    bool loaded_ = false;
    std::shared_ptr<const Objects> loadedObjs_;
    bool destroying_ = false;
    std::string assetUrl_;
    AssetResult assetResult_ = AssetResult::Loading;
    std::int64_t PRI_ = 0;
    AssetPathType pathType_;
    AssetType assetType_ = AssetType::Default;
    engine::Ref<AssetManager> scheduler_;
};

} // namespace resources
