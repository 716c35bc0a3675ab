#pragma once
#include <string>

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

    const std::string& builtinDir() const { return builtinDir_; }
    // A fresh persistent directory, for a run that names none.
    const std::string& persistentDir() const { return persistentDir_; }

private:
    std::string folder_;
    std::string builtinDir_;
    std::string persistentDir_;
};
