#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/Asset.h"

namespace bundle {

// The asset "BundleManifest": every bundle of a build and what each depends on.
//
// Stored as JSON: {"bundles": [{"name": "ui_main", "dependencies": ["common"],
// "allDependencies": ["common", "base"]}, ...]}. The bundle list is in dependency order (a bundle
// comes before the bundles it needs), so loading a dependency list from its end loads what is
// needed first. "allDependencies" may be left out; it is then worked out from the direct ones.
class BundleManifest final : public Asset {
public:
    static constexpr const char* assetName = "BundleManifest";

    struct Entry {
        std::string name;
        std::vector<std::string> dependencies;
        std::vector<std::string> allDependencies;
    };

    // Parses the JSON text; throws std::runtime_error with the reason when it is malformed.
    static std::shared_ptr<BundleManifest> parse(std::string bundleName, const std::string& json);
    // The JSON text for these entries, in their order (what a build writes).
    static std::string toJson(const std::vector<Entry>& entries);
    // Direct and indirect dependencies of `name` in the order of `entries`; cycles end the walk.
    // Indexes the entries for the one walk: for the closures of many entries use DependencyClosure.
    static std::vector<std::string> closure(const std::vector<Entry>& entries, const std::string& name);

    std::string typeName() const override { return "BundleManifest"; }

    // Every bundle, in the manifest's order.
    std::vector<std::string> bundleNames() const;
    // What `name` needs, directly or through others, in the manifest's order; empty for an unknown name.
    std::vector<std::string> getAllDependencies(const std::string& name) const;
    std::vector<std::string> getDirectDependencies(const std::string& name) const;
    const std::vector<Entry>& entries() const { return entries_; }

    BundleManifest(std::string bundleName, std::vector<Entry> entries);

private:
    const Entry* find(const std::string& name) const;

    std::vector<Entry> entries_;
    std::map<std::string, std::size_t> index_;
};

} // namespace bundle
