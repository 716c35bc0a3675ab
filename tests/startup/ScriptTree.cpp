/*
 * Gathers script sources per bundle key in memory, then writes them out as bundle files with a
 * manifest. One tree can be written several times, to different roots or with different choices of
 * bundles, because writing leaves it unchanged.
 */
#include "ScriptTree.h"

#include <algorithm>
#include <filesystem>

#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleWriter.h"

namespace startup {

ScriptTree& ScriptTree::script(const std::string& key, const std::string& assetName, const std::string& source) {
    bundles_[key].emplace_back(assetName, source);
    return *this;
}

void ScriptTree::write(const std::string& root, bool withManifest, const std::vector<std::string>& only) const {
    std::vector<bundle::BundleManifest::Entry> entries;
    for (const auto& entry : bundles_) {
        // Listed before the filter, so the manifest can name bundles that are not written: with
        // keys lua and lua_net and only = {"lua"}, it lists both.
        entries.push_back({listedName(entry.first), {}, {}});
        if (!only.empty() && std::find(only.begin(), only.end(), entry.first) == only.end()) continue;
        std::filesystem::create_directories(root + "/Android/lua");
        bundle::BundleWriter writer(entry.first);
        for (const auto& asset : entry.second) writer.add(asset.first, asset.second);
        writer.writeFile(root + "/Android/" + listedName(entry.first));
    }
    if (withManifest) {
        std::filesystem::create_directories(root + "/Android");
        bundle::BundleWriter manifest("Android");
        manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson(entries));
        manifest.writeFile(root + "/Android/Android");
    }
}

} // namespace startup
