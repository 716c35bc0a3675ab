/*
 * Keeps a locked list of an engine's open bundles without owning them. add appends a bundle and
 * tells it where it is listed, remove takes it out, and find searches from the newest end. The
 * list holds weak pointers, so being listed does not keep a bundle alive.
 */
#include "platform/bundle/BundleRegistry.h"

#include <algorithm>

#include "platform/bundle/AssetBundle.h"
#include "platform/engine/Engine.h"

namespace bundle {

BundleRegistry& BundleRegistry::install(engine::Engine& engine) { return engine.services().emplace<BundleRegistry>(); }

std::shared_ptr<BundleRegistry> BundleRegistry::of(engine::Engine& engine) {
    engine.services().get<BundleRegistry>();
    return engine.services().share<BundleRegistry>();
}

const std::shared_ptr<AssetBundle>& BundleRegistry::add(const std::shared_ptr<AssetBundle>& bundle) {
    if (!bundle) return bundle;
    {
        std::lock_guard lock(mutex_);
        items_.push_back({bundle->name(), bundle.get(), bundle});
    }
    // Called after the lock is released: mutex_ is not recursive, so a call from the bundle back
    // into the registry would otherwise deadlock.
    bundle->listedIn(weak_from_this());
    return bundle;
}

void BundleRegistry::remove(const AssetBundle* bundle) {
    std::lock_guard lock(mutex_);
    // Matches by address, because a bundle being destroyed can no longer be locked through its
    // weak pointer.
    std::erase_if(items_, [bundle](const Item& item) { return item.bundle == bundle; });
}

std::shared_ptr<AssetBundle> BundleRegistry::find(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->name != name) continue;
        // A dead entry is passed over, so an older live bundle of the same name can still be
        // found.
        if (auto bundle = it->weak.lock()) return bundle;
    }
    return nullptr;
}

std::vector<std::string> BundleRegistry::loadedNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& item : items_) {
        if (!item.weak.expired()) names.push_back(item.name);
    }
    return names;
}

} // namespace bundle
