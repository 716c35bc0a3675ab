/*
 * Turns a scanned source tree into asset bundles, script bundles and their two manifests, all held
 * in memory as a map from output path to bytes until the content check has passed. run() then
 * clears the earlier build's folders and writes everything, while update() compares the new map
 * with `written_` and touches only what differs. Both share pack(), which reuses the bytes in
 * `packed_` as long as a bundle's stamp stays the same. update() does not prepare the output
 * folder, so it has to follow a run() of the same builder.
 */
#include "BundleBuilder.h"

#include <sys/stat.h>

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

namespace {

// What a file of a bundle is taken to be while its size, its times of change and its inode stay
// (a file replaced whole gets a new inode): reading and packing again only what changed keeps a
// rebuild of a tree with large fonts quick.
std::string stampOf(const std::string& name, const fs::path& file, const std::string& metadata) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return name + '\0' + file.string() + "\0missing\n";
    // The stamp is only compared for equality, so the nanoseconds are not padded: 5 s and 7 ns
    // gives "5.7".
    const auto nanoseconds = [](const timespec& t) {
        return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
    };
    // The NUL between the fields keeps name "a" with path "bc" apart from "ab" with "c". The
    // change time catches an edit that keeps the size and has its modification time set back, as
    // programs cannot set the change time at will.
    return name + '\0' + file.string() + '\0' + std::to_string(info.st_size) + '\0' + std::to_string(info.st_ino) +
           '\0' + nanoseconds(info.st_mtim) + '\0' + nanoseconds(info.st_ctim) + '\0' + metadata + '\n';
}

constexpr const char* kAssetFolder = "data";
// Names both the folder and the manifest bundle inside it, hence Android/Android.
constexpr const char* kScriptFolder = "Android";

std::string assetBundlePath(const std::string& name) { return std::string(kAssetFolder) + "/" + name; }

} // namespace

BundleBuilder::BundleBuilder(fs::path source, fs::path output, std::string version, Checks checks)
    : source_(std::move(source)), output_(std::move(output)), version_(std::move(version)), checks_(checks) {}

std::vector<std::string> BundleBuilder::run() {
    ResourceIndex::checkVersion(version_);
    const SourceTree tree = SourceTree::scan(source_, output_);
    Files files = pack(tree);
    check(tree, files);
    // The first step that deletes anything. A bad version, an unreadable tree or a content problem
    // has thrown by now and left the earlier build as it was.
    prepareOutput();
    for (const auto& [path, bytes] : files) engine::FileSystem::writeFileAtomic((output_ / path).string(), bytes);
    // The list comes after every file it names, the version after the list.
    writeLists();
    written_ = std::move(files);
    return tree.skipped();
}

std::vector<std::string> BundleBuilder::update() {
    ResourceIndex::checkVersion(version_);
    const SourceTree tree = SourceTree::scan(source_, output_);
    Files files = pack(tree);
    check(tree, files);
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : files) {
        // Compares bytes and not stamps: a source file saved again unchanged gets a new stamp and
        // is packed again, but its equal bytes are neither written nor reported.
        const auto before = written_.find(path);
        if (before != written_.end() && before->second == bytes) continue;
        // A new bundle may need a folder that the output does not have yet.
        fs::create_directories((output_ / path).parent_path());
        engine::FileSystem::writeFileAtomic((output_ / path).string(), bytes);
        changed.push_back(path);
    }
    // What the last build wrote and this one no longer makes is removed. The error code keeps
    // remove() from throwing, so a file that is already gone does not stop the update.
    for (const auto& [path, bytes] : written_) {
        if (files.contains(path)) continue;
        std::error_code ec;
        fs::remove(output_ / path, ec);
        changed.push_back(path);
    }
    if (!changed.empty()) writeLists();
    // Replaced only after all the writes: if one throws, the old map stays and the next update()
    // compares against that.
    written_ = std::move(files);
    // The removed paths were appended behind the written ones, so the two sorted runs need
    // merging.
    std::sort(changed.begin(), changed.end());
    return changed;
}

// Nothing is written for content that a player would find broken.
void BundleBuilder::check(const SourceTree& tree, const Files& files) const {
    if (checks_ == Checks::Off) return;
    std::map<std::string, std::string> bundles;
    // The check reads the packed bytes, so pack() has to come first. The keys are plain bundle
    // names here, without the "data/" that the output paths have; at() throws if a bundle of the
    // tree was not packed.
    for (const auto& [name, bundle] : tree.bundles()) bundles[name] = files.at(assetBundlePath(name));
    const std::vector<std::string> problems = ContentCheck::run(tree, bundles);
    if (problems.empty()) return;
    // StopAtFirst passes the first problem on as it stands. ListAll puts a count before them, as
    // in "2 problems, nothing built:", and then each problem on an indented line of its own.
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
    // files.txt is the mark of an earlier build. A missing or an empty folder passes too.
    if (fs::is_directory(output_) && !fs::is_empty(output_) && !fs::exists(output_ / "files.txt")) {
        throw BuildError("output folder " + output_.string() + " is not empty and holds no earlier build");
    }
    // Replacing the output's folders must never remove source content.
    const fs::path source = fs::weakly_canonical(source_);
    // weakly_canonical() also resolves links and ".." for a path that does not exist yet, so the
    // comparison below sees real locations.
    const fs::path output = fs::weakly_canonical(output_);
    // Compares whole path components. Output /w/src with source /w/src/art runs out of output
    // components, so the output contains the source and the build stops; equal paths stop it as
    // well. Output /w/src/out with source /w/src differs at "out" and passes, and /w/src does not
    // count as a parent of /w/src2.
    const auto [outputEnd, sourceAt] = std::mismatch(output.begin(), output.end(), source.begin(), source.end());
    if (outputEnd == output.end())
        throw BuildError("the source folder " + source_.string() + " lies inside the output folder");
    // Only these two folders are emptied; other things in the output folder stay.
    fs::remove_all(output_ / kAssetFolder);
    fs::remove_all(output_ / kScriptFolder);
    fs::create_directories(output_ / kAssetFolder);
    fs::create_directories(output_ / kScriptFolder / "lua");
}

void BundleBuilder::writeLists() const {
    ResourceIndex::writeFileList(output_);
    ResourceIndex::writeVersion(output_, version_);
}

// ---- packing ----

BundleBuilder::Files BundleBuilder::pack(const SourceTree& tree) {
    Files files;
    packAssetBundles(tree, files);
    packManifest(tree, files);
    packScripts(tree, files);
    // Bundles gone from the tree are forgotten, so that a bundle of that name made again is packed anew.
    std::erase_if(packed_, [&](const auto& entry) { return !files.contains(entry.first); });
    return files;
}

template <class Make>
const std::string& BundleBuilder::packed(const std::string& path, std::string stamp, const Make& make) {
    // A path not seen before gets an empty entry. The test for empty bytes matters for a bundle
    // without assets, whose stamp is empty too and would otherwise pass for already packed. The
    // stamp is stored after `make` has returned, so a failed read leaves the old one and the next
    // call tries again.
    Packed& entry = packed_[path];
    if (entry.stamp != stamp || entry.bytes.empty()) {
        entry.bytes = make();
        entry.stamp = std::move(stamp);
    }
    return entry.bytes;
}

void BundleBuilder::packAssetBundles(const SourceTree& tree, Files& files) {
    for (const auto& entry : tree.bundles()) {
        const std::string& name = entry.first;
        const SourceTree::Bundle& bundle = entry.second;
        // Joins the stamps of all assets in order, so an asset added, removed, renamed or moved
        // changes it as surely as an edited one.
        std::string stamp;
        for (const auto& asset : bundle.assets) stamp += stampOf(asset.name, asset.file, asset.metadata);
        const std::string path = assetBundlePath(name);
        // The files are read only when `make` runs. It runs inside this call, so capturing by
        // reference is fine.
        files[path] = packed(path, std::move(stamp), [&name, &bundle] {
            bundle::BundleWriter writer(name);
            for (const auto& asset : bundle.assets) {
                writer.add(asset.name, engine::FileSystem::readFile(asset.file.string()), asset.metadata);
            }
            return writer.toBytes();
        });
    }
}

void BundleBuilder::packManifest(const SourceTree& tree, Files& files) const {
    std::map<std::string, std::set<std::string>> deps;
    for (const auto& [name, bundle] : tree.bundles()) deps[name] = bundle.dependencies;
    const std::vector<std::string> order = DependencyOrder::of(deps);

    // The keys are views into the strings of `order`, which must not change while this map is in
    // use.
    std::map<std::string_view, std::size_t> place;
    for (std::size_t i = 0; i < order.size(); ++i) place.emplace(order[i], i);
    std::vector<bundle::BundleManifest::Entry> entries;
    for (const auto& name : order) {
        // The set hands the dependencies over alphabetically, so they are sorted again by place:
        // with the order z, a, ui, the dependencies {a, z} of ui become z, a. A dependency with no
        // place in the order makes at() throw.
        bundle::BundleManifest::Entry entry{name, {deps[name].begin(), deps[name].end()}, {}};
        // Direct dependencies in manifest order too.
        std::sort(entry.dependencies.begin(), entry.dependencies.end(),
                  [&place](const std::string& a, const std::string& b) { return place.at(a) < place.at(b); });
        entries.push_back(std::move(entry));
    }
    // The closures are worked out from the direct dependencies, so every entry has to be complete
    // before this second pass fills in the full lists.
    bundle::DependencyClosure closures(entries);
    for (auto& entry : entries) entry.allDependencies = closures.of(entry.name);

    bundle::BundleWriter writer("data");
    writer.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson(entries));
    files[assetBundlePath("data")] = writer.toBytes();
}

void BundleBuilder::packScripts(const SourceTree& tree, Files& files) {
    std::vector<bundle::BundleManifest::Entry> entries;
    for (const auto& entry : tree.scripts()) {
        const std::vector<SourceTree::Script>& scripts = entry.second;
        // The manifest names a bundle relative to the script folder: key lua_demo is listed as
        // "lua/lua_demo.bundle" and written to "Android/lua/lua_demo.bundle".
        const std::string listed = "lua/" + entry.first + ".bundle";
        std::string stamp;
        for (const auto& script : scripts) stamp += stampOf(script.asset, script.file, {});
        const std::string path = std::string(kScriptFolder) + "/" + listed;
        files[path] = packed(path, std::move(stamp), [&listed, &scripts] {
            bundle::BundleWriter writer(listed);
            for (const auto& script : scripts) {
                writer.add(script.asset, engine::FileSystem::readFile(script.file.string()));
            }
            return writer.toBytes();
        });
        // Added for reused bundles as well, since the manifest is made anew each time and has to
        // list them all. Script bundles are listed without dependencies.
        entries.push_back({listed, {}, {}});
    }
    bundle::BundleWriter manifest(kScriptFolder);
    manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson(entries));
    files[std::string(kScriptFolder) + "/" + kScriptFolder] = manifest.toBytes();
}

} // namespace bundletool
