#pragma once
#include <memory>
#include <string>

namespace bundletool {
class BundleBuilder;
}

// A game's source tree run as it is on disk: its assets built by bundletool's own code into a
// fresh folder that goes when the run ends, and its scripts read straight from the tree's lua
// folder (directory mode), so an edited script needs no build before the next run.
class SourceRun {
public:
    // Builds `sourceDir`; throws std::runtime_error with the build's reason (file and cause).
    explicit SourceRun(const std::string& sourceDir);
    ~SourceRun();
    SourceRun(const SourceRun&) = delete;
    SourceRun& operator=(const SourceRun&) = delete;

    const std::string& sourceDir() const { return sourceDir_; }
    const std::string& builtinDir() const { return builtinDir_; }
    // The builder that made builtinDir(): a hot reload builds again with it (BundleBuilder::update).
    bundletool::BundleBuilder& builder() { return *builder_; }
    // A fresh persistent directory, for a run that names none.
    const std::string& persistentDir() const { return persistentDir_; }

private:
    std::string sourceDir_;
    std::string folder_;
    std::string builtinDir_;
    std::string persistentDir_;
    std::unique_ptr<bundletool::BundleBuilder> builder_;
};
