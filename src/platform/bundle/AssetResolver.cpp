/*
 * Turns a JSON reference into an asset, either from the list handed to the resolver or by name
 * from a loaded bundle. heldNumber tells the two kinds apart and is asked before the named kind is
 * considered. resolve checks the shape, fetches the asset, and words its errors through describe,
 * which takes the bundle's name from bundleOf.
 */
#include "platform/bundle/AssetResolver.h"

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"

namespace bundle {

namespace {
// A held asset's number, or nullptr when `value` is no such reference.
const nlohmann::json* heldNumber(const nlohmann::json& value) {
    if (!value.is_object() || value.size() != 1) return nullptr;
    const auto held = value.find("held");
    // Only an unsigned JSON number counts: -1 is refused, and so is a value built from a signed
    // int 1, so whoever writes the reference must store an unsigned index.
    return held != value.end() && held->is_number_unsigned() ? &*held : nullptr;
}
} // namespace

bool AssetResolver::isReference(const nlohmann::json& value) {
    if (heldNumber(value)) return true;
    if (!value.is_object()) return false;
    const auto asset = value.find("asset");
    if (asset == value.end() || !asset->is_string()) return false;
    const auto bundle = value.find("bundle");
    return bundle == value.end() || bundle->is_string();
}

// Expects a value that isReference accepts and does not check it. An index past the end of held_,
// or an empty slot, gives an empty name instead of an exception.
std::string AssetResolver::bundleOf(const nlohmann::json& reference) const {
    if (const nlohmann::json* n = heldNumber(reference)) {
        const auto i = n->get<std::size_t>();
        return i < held_.size() && held_[i] ? held_[i]->bundleName() : std::string();
    }
    const auto bundle = reference.find("bundle");
    return bundle == reference.end() ? ownBundle_ : bundle->get<std::string>();
}

std::string AssetResolver::describe(const nlohmann::json& reference) const {
    if (!isReference(reference)) return reference.dump();
    if (const nlohmann::json* n = heldNumber(reference)) {
        const auto i = n->get<std::size_t>();
        return i < held_.size() && held_[i] ? bundleOf(reference) + "/" + held_[i]->name() : "a handed asset";
    }
    return bundleOf(reference) + "/" + reference.at("asset").get<std::string>();
}

std::shared_ptr<Asset> AssetResolver::resolve(const nlohmann::json& reference) const {
    if (!isReference(reference)) {
        throw std::runtime_error("not an asset reference: " + reference.dump() + " (expected {\"bundle\", \"asset\"})");
    }
    if (const nlohmann::json* n = heldNumber(reference)) {
        const auto i = n->get<std::size_t>();
        if (i >= held_.size() || !held_[i])
            throw std::runtime_error("asset reference " + reference.dump() + ": no such asset was handed over");
        return held_[i];
    }
    const std::string bundleName = bundleOf(reference);
    const auto assetName = reference.at("asset").get<std::string>();
    // Without a registry a named reference fails as not loaded, while handed assets still resolve
    // because they have returned above.
    const auto bundle = registry_ ? registry_->find(bundleName) : nullptr;
    if (!bundle)
        throw std::runtime_error("asset reference " + describe(reference) + ": bundle " + bundleName +
                                 " is not loaded");
    std::string why;
    auto asset = bundle->loadAsset(assetName, &why);
    if (!asset) throw std::runtime_error("asset reference " + describe(reference) + ": " + why);
    return asset;
}

} // namespace bundle
