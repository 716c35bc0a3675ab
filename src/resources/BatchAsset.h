#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/engine/Task.h"
#include "resources/AssetPathType.h"
#include "resources/AssetType.h"

namespace resources {

class AssetManager;
class BatchAsset;
class KaAsset;

// Called once when every load of a batch has finished (failed ones included).
using BatchComplete = engine::Delegate<void(std::shared_ptr<BatchAsset>), struct BatchCompleteTag>;

// A group of bundle loads that belong together (a bundle and its dependencies). While the group is
// incomplete it holds one count on each load (one per listed path), so none of them unloads; when
// the last load finishes it calls its handlers and lets go of the counts.
class BatchAsset : public std::enable_shared_from_this<BatchAsset> {
public:
    // Requests every path through `manager` (empty paths are passed over) and completes at once,
    // before returning, when all the loads had finished already.
    static std::shared_ptr<BatchAsset> CreateBatch(AssetManager& manager, const std::vector<std::string>& paths,
                                                   AssetPathType pathType, const BatchComplete& completeFun = {},
                                                   AssetType assetType = AssetType::Default);

    BatchAsset() = default;
    BatchAsset(const BatchAsset&) = delete;
    BatchAsset& operator=(const BatchAsset&) = delete;

    // Every load is done; an empty batch is done.
    bool isDone() const;
    // Some load has an error text.
    bool isError() const;
    int assetCount() const { return static_cast<int>(mAssetList.size()); }
    int refCount() const { return mRefCount; }
    // Stores a new value; at 0 or below the loads' counts are lowered as at completion.
    void setRefCount(int count);
    // The load at `index`, or nullptr outside 0 to assetCount - 1.
    std::shared_ptr<KaAsset> GetAsset(int index) const;
    // Loads the contents of every finished load, from the last to the first (dependencies first).
    void LoadAll();
    // A task that ends as soon as the batch is done (at once when it is done already).
    engine::Task Wating();
    // Lowers the count of every load by 1.
    void Reset();

    void AddAsset(const std::shared_ptr<KaAsset>& asset);
    // The completion check each load of the batch carries.
    void CheckComplete(const std::shared_ptr<KaAsset>& asset);
    // When the batch is done and not held itself, lowers the count of every load by 1.
    void CutAssetRefCount();

    std::vector<std::shared_ptr<KaAsset>> mAssetList;  // request order, each load once
    int mRefCount = 0;
    BatchComplete completeHandler;

private:
    static engine::Task waitTask(std::shared_ptr<BatchAsset> self);
    void complete();
    bool built_ = false;
};

} // namespace resources
