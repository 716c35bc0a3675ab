/*
 * Groups several loads so that they complete as one. CreateBatch requests each path, takes a count
 * on each load and attaches a shared check; every finished load runs that check, and the last one
 * triggers the handlers and then the release of the counts. Loads that were done beforehand are
 * caught by a final test at the end of building.
 */
#include "resources/BatchAsset.h"

#include <algorithm>

#include "resources/AssetManager.h"
#include "resources/KaAsset.h"

namespace resources {

std::shared_ptr<BatchAsset> BatchAsset::CreateBatch(AssetManager& manager, const std::vector<std::string>& paths,
                                                    AssetPathType pathType, const BatchComplete& completeFun,
                                                    AssetType assetType) {
    auto batch = std::make_shared<BatchAsset>();
    // The check holds the batch, as its creator may not: a load lets go of its handlers once it
    // has called them, which ends that hold.
    const AssetComplete check([batch](std::shared_ptr<KaAsset> asset) { batch->CheckComplete(asset); });
    for (const std::string& path : paths) {
        const auto asset = manager.LoadAsset(path, pathType, check, assetType);
        // An empty path yields no load, so there is nothing to count or wait for.
        if (!asset) continue;
        batch->AddAsset(asset);
        asset->setRefCount(asset->RefCount() + 1);  // once per path, also when a path repeats
    }
    batch->completeHandler += completeFun;
    batch->built_ = true;
    // Checks that ran during the loop were ignored because built_ was still false, so a batch of
    // finished loads has to complete here.
    if (batch->isDone()) batch->complete();
    return batch;
}

bool BatchAsset::isDone() const {
    return std::all_of(mAssetList.begin(), mAssetList.end(), [](const auto& a) { return a->IsDone(); });
}

bool BatchAsset::isError() const {
    return std::any_of(mAssetList.begin(), mAssetList.end(), [](const auto& a) { return !a->Error().empty(); });
}

void BatchAsset::setRefCount(int count) {
    // Setting the same value again releases nothing. A batch raised to 1 while loading keeps its
    // loads' counts at completion, and going back to 0 afterwards lowers them.
    if (count == mRefCount) return;
    mRefCount = count;
    if (mRefCount <= 0) CutAssetRefCount();
}

std::shared_ptr<KaAsset> BatchAsset::GetAsset(int index) const {
    if (index < 0 || index >= assetCount()) return nullptr;
    return mAssetList[static_cast<std::size_t>(index)];
}

void BatchAsset::LoadAll() {
    for (auto it = mAssetList.rbegin(); it != mAssetList.rend(); ++it) {
        // Unfinished loads are skipped, not waited for.
        if ((*it)->IsDone()) (*it)->LoadAll();
    }
}

// The task owns a reference, so the batch outlives a caller that drops its handle while waiting.
engine::Task BatchAsset::Wating() { return waitTask(shared_from_this()); }

engine::Task BatchAsset::waitTask(std::shared_ptr<BatchAsset> self) {
    while (!self->isDone()) co_await engine::NextFrame{};
}

void BatchAsset::Reset() {
    for (const auto& asset : mAssetList) asset->setRefCount(asset->RefCount() - 1);
}

void BatchAsset::AddAsset(const std::shared_ptr<KaAsset>& asset) {
    if (std::find(mAssetList.begin(), mAssetList.end(), asset) == mAssetList.end()) mAssetList.push_back(asset);
}

void BatchAsset::CheckComplete(const std::shared_ptr<KaAsset>&) {
    // Loads that had finished before run their check while the batch is still being built.
    if (built_ && isDone()) complete();
}

void BatchAsset::CutAssetRefCount() {
    if (!isDone() || mRefCount > 0) return;
    for (const auto& asset : mAssetList) asset->setRefCount(asset->RefCount() - 1);
}

void BatchAsset::complete() {
    // Handlers run while the counts are still held, so the bundles stay available to them, and a
    // handler can raise the batch's own count to keep them longer.
    completeHandler(shared_from_this());
    CutAssetRefCount();
}

} // namespace resources
