#pragma once
#include <map>
#include <string>
#include <vector>

namespace bundletool {

class SourceTree;

// Checks what a build would ship, before anything is written: every script compiles, and every
// template makes its object tree as a game would make it (its component types, their fields and
// forms, its asset references), with the build's own bundles loaded; every clip and state graph
// reads, and names properties clips write and sprites and clips that exist. A problem is one line,
// "file:line: what" for a script, "bundle/file: what" for a template, "bundle/file:line: what" for
// a clip or state graph.
class ContentCheck {
public:
    // `bundles`: each bundle of the tree as the build packed it, by name.
    static std::vector<std::string> run(const SourceTree& tree, const std::map<std::string, std::string>& bundles);

private:
    static void checkScripts(const SourceTree& tree, std::vector<std::string>& problems);
    static void checkTemplates(const SourceTree& tree, const std::map<std::string, std::string>& bundles,
                               std::vector<std::string>& problems);
    static void checkClips(const SourceTree& tree, std::vector<std::string>& problems);
};

} // namespace bundletool
