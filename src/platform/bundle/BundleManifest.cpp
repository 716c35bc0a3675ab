/*
 * Reads, writes and answers questions about a build's bundles and their dependencies. parse checks
 * the shape of the JSON and collects the entries; the constructor indexes them by name and fills
 * in missing full dependency lists, so later lookups only copy stored results. entries_ and index_
 * belong together: the index holds positions, so the entries must keep their order once it is
 * built.
 */
#include "platform/bundle/BundleManifest.h"

#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/bundle/DependencyClosure.h"
#include "platform/engine/JsonReader.h"

namespace bundle {

namespace {

std::vector<std::string> stringList(const nlohmann::json& entry, const char* key, const std::string& owner) {
    std::vector<std::string> out;
    const auto it = entry.find(key);
    // A missing key and an empty list end up the same, so the constructor treats both as a list
    // still to be worked out.
    if (it == entry.end()) return out;
    if (!it->is_array()) throw std::runtime_error("manifest entry " + owner + ": \"" + key + "\" is not a list");
    for (const auto& v : *it) {
        if (!v.is_string())
            throw std::runtime_error("manifest entry " + owner + ": \"" + key + "\" holds a non-string");
        out.push_back(v.get<std::string>());
    }
    return out;
}

} // namespace

BundleManifest::BundleManifest(std::string bundleName, std::vector<Entry> entries)
    : Asset(assetName, AssetKind::Manifest, std::move(bundleName)), entries_(std::move(entries)) {
    // emplace keeps the first position of a repeated name. parse refuses repeats, but this
    // constructor is public and does not check for them.
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
    DependencyClosure closures(entries_);
    for (auto& e : entries_) {
        // Lists that were given stay as they are. If hud needs ui and ui needs base, a hud entry
        // without a full list gets ui and base; an entry without direct dependencies is skipped.
        if (e.allDependencies.empty() && !e.dependencies.empty()) e.allDependencies = closures.of(e.name);
    }
}

std::shared_ptr<BundleManifest> BundleManifest::parse(std::string bundleName, const std::string& json) {
    nlohmann::json doc;
    try {
        doc = engine::JsonReader::parse(json, "manifest");
    } catch (const engine::JsonError& e) {
        throw std::runtime_error(std::string("manifest is not valid JSON (") + e.what() + ")");
    }
    // The order of the tests matters: doc is not const, so indexing a missing key would insert a
    // null, and indexing a list by key would throw the JSON library's own error.
    if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
        throw std::runtime_error("manifest has no \"bundles\" list");
    }
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (const auto& item : doc["bundles"]) {
        // item is const, and indexing a const object by a missing key is undefined behaviour, so
        // contains has to come first.
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
            throw std::runtime_error("manifest entry without a name");
        }
        Entry e;
        e.name = item["name"].get<std::string>();
        if (!seen.insert(e.name).second) throw std::runtime_error("manifest lists " + e.name + " twice");
        e.dependencies = stringList(item, "dependencies", e.name);
        e.allDependencies = stringList(item, "allDependencies", e.name);
        entries.push_back(std::move(e));
    }
    return std::make_shared<BundleManifest>(std::move(bundleName), std::move(entries));
}

std::string BundleManifest::toJson(const std::vector<Entry>& entries) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& e : entries) {
        list.push_back({{"name", e.name}, {"dependencies", e.dependencies}, {"allDependencies", e.allDependencies}});
    }
    return nlohmann::ordered_json{{"bundles", list}}.dump(2) + "\n";
}

std::vector<std::string> BundleManifest::closure(const std::vector<Entry>& entries, const std::string& name) {
    return DependencyClosure(entries).of(name);
}

const BundleManifest::Entry* BundleManifest::find(const std::string& name) const {
    const auto it = index_.find(name);
    // The pointer leads into entries_, so it is valid only while the manifest lives.
    return it == index_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> BundleManifest::bundleNames() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.name);
    return out;
}

std::vector<std::string> BundleManifest::getAllDependencies(const std::string& name) const {
    const Entry* e = find(name);
    return e ? e->allDependencies : std::vector<std::string>{};
}

std::vector<std::string> BundleManifest::getDirectDependencies(const std::string& name) const {
    const Entry* e = find(name);
    return e ? e->dependencies : std::vector<std::string>{};
}

} // namespace bundle
