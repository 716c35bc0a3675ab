#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/Asset.h"

namespace bundle {

class BundleRegistry;

// Turns an asset reference of a template's settings into the asset, looked up among the bundles
// loaded now in `registry` (which is why a bundle's dependencies load before it).
//
// A reference is a JSON object {"bundle": "atlas_main", "asset": "icon_gold"}; without "bundle" it
// names an asset of the template's own bundle. Fields that a script sets can hand assets over
// directly: those are {"held": n}, the n-th of `held`.
class AssetResolver {
public:
    AssetResolver(std::string ownBundle, std::shared_ptr<const BundleRegistry> registry,
                  std::vector<std::shared_ptr<Asset>> held = {})
        : ownBundle_(std::move(ownBundle)), registry_(std::move(registry)), held_(std::move(held)) {}

    static bool isReference(const nlohmann::json& value);
    // The bundle a reference names (the own bundle when it names none).
    std::string bundleOf(const nlohmann::json& reference) const;

    // Throws std::runtime_error when the value is no reference, its bundle is not loaded, or the
    // bundle has no such asset (or it does not load).
    std::shared_ptr<Asset> resolve(const nlohmann::json& reference) const;

    template <class T>
    std::shared_ptr<T> resolveAs(const nlohmann::json& reference) const {
        auto asset = resolve(reference);
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (!typed) throw std::runtime_error("asset reference " + describe(reference) + " is a " + asset->typeName());
        return typed;
    }

    const std::string& ownBundle() const { return ownBundle_; }
    std::string describe(const nlohmann::json& reference) const;

private:
    std::string ownBundle_;
    std::shared_ptr<const BundleRegistry> registry_;
    std::vector<std::shared_ptr<Asset>> held_;
};

} // namespace bundle
