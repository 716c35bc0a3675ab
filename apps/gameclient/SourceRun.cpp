/*
 * Builds a source tree's assets into a new temporary folder and removes that folder on
 * destruction, so the paths it hands out hold only while the object lives.
 */
#include "SourceRun.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "BundleBuilder.h"

SourceRun::SourceRun(const std::string& sourceDir) : sourceDir_(sourceDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) throw std::runtime_error("source tree '" + sourceDir + "' does not exist");
    if (!fs::is_directory(fs::path(sourceDir) / "lua", ec)) {
        throw std::runtime_error("source tree '" + sourceDir + "' has no lua folder for its scripts");
    }
    std::string pattern = (fs::temp_directory_path() / "gameclient-source-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::runtime_error("no folder can be made for the source tree's build");
    folder_ = name.data();
    builtinDir_ = folder_ + "/builtin";
    // Only the path is set; nothing here creates the directory.
    persistentDir_ = folder_ + "/persistent";
    try {
        builder_ = std::make_unique<bundletool::BundleBuilder>(sourceDir, builtinDir_, "1.0.0");
        builder_->run();
    } catch (const std::exception& e) {
        // The destructor does not run for a constructor that throws, so the folder is removed
        // here.
        fs::remove_all(folder_, ec);
        throw std::runtime_error("source tree '" + sourceDir + "' does not build: " + e.what());
    }
}

SourceRun::~SourceRun() {
    // The builder goes before the folder it built into.
    builder_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}
