/*
 * Keeps shared handles in a linked list for order, with two hash indexes beside it: one from a
 * load's address to its place, one from path to address. Additions, removals and renames must
 * update them together. List iterators survive changes to other entries, so a place can store one.
 */
#include "resources/AssetList.h"

#include "resources/KaAsset.h"

namespace resources {

void AssetList::push_back(std::shared_ptr<KaAsset> asset) {
    if (!asset || contains(asset.get())) return;
    // Taken before the move below empties the handle.
    const KaAsset* key = asset.get();
    indexPath(asset->assetUrl(), key);
    entries_.push_back(std::move(asset));
    places_.emplace(key, Place{std::prev(entries_.end()), nextOrder_++, key->assetUrl()});
}

bool AssetList::erase(const KaAsset* asset) {
    const auto place = places_.find(asset);
    if (place == places_.end()) return false;
    // Uses the path it was filed under, since the load's own may have changed since.
    unindexPath(place->second.path, asset);
    entries_.erase(place->second.entry);
    places_.erase(place);
    return true;
}

std::shared_ptr<KaAsset> AssetList::owner(const KaAsset* asset) const {
    const auto place = places_.find(asset);
    return place == places_.end() ? nullptr : *place->second.entry;
}

std::shared_ptr<KaAsset> AssetList::find(const std::string& path) const {
    const auto [first, last] = byPath_.equal_range(path);
    // One load per path is the rule; only a renamed load can share a path, and then the one added
    // first is the one a search in list order meets.
    const Place* earliest = nullptr;
    // Equal keys come in no promised order, so the lowest order number decides: of 3 and 7, 3
    // wins.
    for (auto match = first; match != last; ++match) {
        const Place& place = places_.at(match->second);
        if (!earliest || place.order < earliest->order) earliest = &place;
    }
    return earliest ? *earliest->entry : nullptr;
}

// Refiles the path only; the list position and order number stay. An unlisted load is ignored.
void AssetList::renamed(const KaAsset& asset) {
    const auto place = places_.find(&asset);
    if (place == places_.end() || place->second.path == asset.assetUrl()) return;
    unindexPath(place->second.path, &asset);
    place->second.path = asset.assetUrl();
    indexPath(place->second.path, &asset);
}

void AssetList::clear() {
    byPath_.clear();
    places_.clear();
    entries_.clear();
}

void AssetList::indexPath(const std::string& path, const KaAsset* asset) { byPath_.emplace(path, asset); }

// Removes just this load's entry, leaving others that share the path.
void AssetList::unindexPath(const std::string& path, const KaAsset* asset) {
    const auto [first, last] = byPath_.equal_range(path);
    for (auto match = first; match != last; ++match) {
        if (match->second == asset) {
            byPath_.erase(match);
            return;
        }
    }
}

} // namespace resources
