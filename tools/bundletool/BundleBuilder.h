#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SourceTree.h"

namespace bundletool {

// `bundletool build SRC OUT`: writes the resource folder layout.
//
//   OUT/data/<bundle>            one asset bundle per source folder
//   OUT/data/data                the dependency manifest bundle
//   OUT/Android/lua/<key>.bundle one script bundle per key
//   OUT/Android/Android          the script manifest bundle
//   OUT/files.txt, OUT/version.txt
//
// The same input gives byte-identical output. The output may lie inside the source folder (it is
// then no bundle folder), but not the other way round.
//
// A builder kept after run() rebuilds the same output with update() (a hot reload): each bundle is
// packed again only when a file it is made of changed, and only the bundles whose bytes changed are
// written.
class BundleBuilder {
public:
    // What the build does with the content's problems (scripts that do not compile, templates that
    // cannot be made): stop at the first, list them all and then stop, or not look (a test's content
    // made broken on purpose).
    enum class Checks { StopAtFirst, ListAll, Off };

    BundleBuilder(std::filesystem::path source, std::filesystem::path output, std::string version,
                  Checks checks = Checks::StopAtFirst);
    // Builds; returns what the source tree's scan skipped (SourceTree::skipped).
    std::vector<std::string> run();
    // Builds again into the output of this builder's run(): the tree is scanned and checked anew
    // (a problem throws BuildError before anything is written, as for run()), then only the
    // output files whose bytes changed are written, and those of bundles the tree no longer has
    // are removed; files.txt and version.txt follow when anything did. Returns those files' paths
    // under the output ("data/ui_main", "Android/lua/lua_demo.bundle", "data/data"), sorted;
    // empty when nothing changed.
    std::vector<std::string> update();

private:
    // One output file: its path under the output and its bytes.
    using Files = std::map<std::string, std::string>;
    struct Packed {
        std::string stamp;  // what the bundle was made of: names, files, sizes, times, metadata
        std::string bytes;
    };

    void check(const SourceTree& tree, const Files& files) const;
    void prepareOutput() const;
    // Every output file of the tree but the two lists, packed anew where its inputs changed.
    Files pack(const SourceTree& tree);
    void packAssetBundles(const SourceTree& tree, Files& files);
    void packManifest(const SourceTree& tree, Files& files) const;
    void packScripts(const SourceTree& tree, Files& files);
    // The bytes of the bundle at `path`, packed by `make` unless `stamp` is what they were made of.
    template <class Make>
    const std::string& packed(const std::string& path, std::string stamp, const Make& make);
    void writeLists() const;

    std::filesystem::path source_;
    std::filesystem::path output_;
    std::string version_;
    Checks checks_;
    std::map<std::string, Packed> packed_;
    Files written_;  // what the output holds since the last run() or update()
};

} // namespace bundletool
