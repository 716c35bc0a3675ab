/*
 * Finds a text resource by exact file name first, then by name without its last extension. Nothing
 * is cached, so each call looks at the disk again.
 */
#include "platform/engine/Resources.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/engine/FileSystem.h"

namespace engine {
namespace fs = std::filesystem;

std::optional<std::string> Resources::loadText(const std::string& name) const {
    if (directory_.empty() || name.empty() || name.find("..") != std::string::npos) return std::nullopt;
    const fs::path exact = fs::path(directory_) / name;
    if (FileSystem::fileExists(exact.string())) return FileSystem::tryReadFile(exact.string());
    // With an error code, a folder that cannot be opened yields no entries instead of throwing.
    std::error_code ec;
    const fs::path folder = exact.parent_path();
    const std::string stem = exact.filename().string();
    std::vector<fs::path> matches;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().stem().string() == stem) matches.push_back(entry.path());
    }
    if (matches.empty()) return std::nullopt;
    // Directory order is unspecified; sorting makes notes.json win over notes.txt every time.
    std::sort(matches.begin(), matches.end());
    return FileSystem::tryReadFile(matches.front().string());
}

} // namespace engine
