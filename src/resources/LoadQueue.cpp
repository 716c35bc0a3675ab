/*
 * Keeps three containers in step: the list of loads, a set sorted by start order, and a map from
 * each load to its entry in that set. A rank is a snapshot, so changing a load's kind or request
 * number leaves the set's order intact until reorder swaps the entry. Adding and removing touch
 * all three.
 */
#include "resources/LoadQueue.h"

#include <tuple>

#include "resources/KaAsset.h"

namespace resources {

bool LoadQueue::Rank::operator<(const Rank& other) const {
    // The first in the set starts first: higher kind, then higher request number.
    return std::tuple(-kind, -request, queued) < std::tuple(-other.kind, -other.request, other.queued);
}

LoadQueue::Rank LoadQueue::rankOf(const KaAsset& asset, std::uint64_t queued) const {
    return Rank{static_cast<int>(asset.assetType()), asset.PRI(), queued, &asset};
}

void LoadQueue::push_back(std::shared_ptr<KaAsset> asset) {
    if (!asset || contains(asset.get())) return;
    const KaAsset* key = asset.get();
    ranks_.emplace(key, order_.insert(rankOf(*key, nextQueued_++)).first);
    loads_.push_back(std::move(asset));
}

bool LoadQueue::erase(const KaAsset* asset) {
    const auto rank = ranks_.find(asset);
    if (rank == ranks_.end()) return false;
    order_.erase(rank->second);
    ranks_.erase(rank);
    return loads_.erase(asset);
}

std::shared_ptr<KaAsset> LoadQueue::takeNext() {
    if (order_.empty()) return nullptr;
    const KaAsset* next = order_.begin()->asset;
    std::shared_ptr<KaAsset> taken = loads_.owner(next);
    erase(next);
    return taken;
}

void LoadQueue::reorder(const KaAsset& asset) {
    const auto rank = ranks_.find(&asset);
    if (rank == ranks_.end()) return;
    if (rank->second->kind == static_cast<int>(asset.assetType()) && rank->second->request == asset.PRI()) return;
    // The old ticket is kept, so a moved load keeps its age among equals: with tickets 3 and 7 at
    // the same kind and request number, 3 still starts first.
    const std::uint64_t queued = rank->second->queued;
    order_.erase(rank->second);
    rank->second = order_.insert(rankOf(asset, queued)).first;
}

void LoadQueue::clear() {
    ranks_.clear();
    order_.clear();
    loads_.clear();
}

} // namespace resources
