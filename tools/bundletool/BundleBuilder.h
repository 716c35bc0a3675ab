#pragma once
#include <filesystem>
#include <string>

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

private:
    void check(const SourceTree& tree) const;
    void prepareOutput() const;
    void writeAssetBundles(const SourceTree& tree) const;
    void writeManifest(const SourceTree& tree) const;
    void writeScripts(const SourceTree& tree) const;

    std::filesystem::path source_;
    std::filesystem::path output_;
    std::string version_;
    Checks checks_;
};

} // namespace bundletool
