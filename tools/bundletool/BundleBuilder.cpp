#include "BundleBuilder.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "BuildError.h"
#include "ContentCheck.h"
#include "DependencyOrder.h"
#include "ResourceIndex.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/DependencyClosure.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/FileSystem.h"

namespace fs = std::filesystem;

namespace bundletool {

BundleBuilder::BundleBuilder(fs::path source, fs::path output, std::string version, Checks checks)
    : source_(std::move(source)), output_(std::move(output)), version_(std::move(version)), checks_(checks) {}

std::vector<std::string> BundleBuilder::run() {
    ResourceIndex::checkVersion(version_);
    const SourceTree tree = SourceTree::scan(source_, output_);
    check(tree);
    prepareOutput();
    writeAssetBundles(tree);
    writeManifest(tree);
    writeScripts(tree);
    // The list comes after every file it names, the version after the list.
    ResourceIndex::writeFileList(output_);
    ResourceIndex::writeVersion(output_, version_);
    return tree.skipped();
}

// Nothing is written for content that a player would find broken.
void BundleBuilder::check(const SourceTree& tree) const {
    if (checks_ == Checks::Off) return;
    const std::vector<std::string> problems = ContentCheck::run(tree);
    if (problems.empty()) return;
    if (checks_ == Checks::StopAtFirst) throw BuildError(problems.front());
    std::string all =
        std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") + ", nothing built:";
    for (const std::string& p : problems) all += "\n  " + p;
    throw BuildError(all);
}

// An earlier build's bundles are replaced whole, so none of them lingers in the new file list.
// A folder that holds other things and no earlier build is left alone.
void BundleBuilder::prepareOutput() const {
    if (fs::exists(output_) && !fs::is_directory(output_))
        throw BuildError("output " + output_.string() + " is not a folder");
    if (fs::is_directory(output_) && !fs::is_empty(output_) && !fs::exists(output_ / "files.txt")) {
        throw BuildError("output folder " + output_.string() + " is not empty and holds no earlier build");
    }
    // Replacing the output's folders must never remove source content.
    const fs::path source = fs::weakly_canonical(source_);
    const fs::path output = fs::weakly_canonical(output_);
    const auto [outputEnd, sourceAt] = std::mismatch(output.begin(), output.end(), source.begin(), source.end());
    if (outputEnd == output.end())
        throw BuildError("the source folder " + source_.string() + " lies inside the output folder");
    fs::remove_all(output_ / "data");
    fs::remove_all(output_ / "Android");
    fs::create_directories(output_ / "data");
    fs::create_directories(output_ / "Android" / "lua");
}

void BundleBuilder::writeAssetBundles(const SourceTree& tree) const {
    for (const auto& [name, bundle] : tree.bundles()) {
        bundle::BundleWriter writer(name);
        for (const auto& asset : bundle.assets)
            writer.add(asset.name, engine::FileSystem::readFile(asset.file.string()), asset.metadata);
        writer.writeFile((output_ / "data" / name).string());
    }
}

void BundleBuilder::writeManifest(const SourceTree& tree) const {
    std::map<std::string, std::set<std::string>> deps;
    for (const auto& [name, bundle] : tree.bundles()) deps[name] = bundle.dependencies;
    const std::vector<std::string> order = DependencyOrder::of(deps);

    std::map<std::string_view, std::size_t> place;
    for (std::size_t i = 0; i < order.size(); ++i) place.emplace(order[i], i);
    std::vector<bundle::BundleManifest::Entry> entries;
    for (const auto& name : order) {
        bundle::BundleManifest::Entry entry{name, {deps[name].begin(), deps[name].end()}, {}};
        // Direct dependencies in manifest order too.
        std::sort(entry.dependencies.begin(), entry.dependencies.end(),
                  [&place](const std::string& a, const std::string& b) { return place.at(a) < place.at(b); });
        entries.push_back(std::move(entry));
    }
    bundle::DependencyClosure closures(entries);
    for (auto& entry : entries) entry.allDependencies = closures.of(entry.name);

    bundle::BundleWriter writer("data");
    writer.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson(entries));
    writer.writeFile((output_ / "data" / "data").string());
}

void BundleBuilder::writeScripts(const SourceTree& tree) const {
    std::vector<bundle::BundleManifest::Entry> entries;
    for (const auto& [key, scripts] : tree.scripts()) {
        const std::string listed = "lua/" + key + ".bundle";
        bundle::BundleWriter writer(listed);
        for (const auto& script : scripts) writer.add(script.asset, engine::FileSystem::readFile(script.file.string()));
        writer.writeFile((output_ / "Android" / listed).string());
        entries.push_back({listed, {}, {}});
    }
    bundle::BundleWriter manifest("Android");
    manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson(entries));
    manifest.writeFile((output_ / "Android" / "Android").string());
}

} // namespace bundletool
