/*
 * Writes the two text files at the top of a resource folder. writeFileList reads each file below
 * the root to take its digest and size, so it must run after the last change to the folder;
 * ScriptSigner::sign calls it again for that reason. writeVersion lets checkVersion throw before
 * it touches the disk.
 */
#include "ResourceIndex.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "BuildError.h"
#include "platform/bundle/Digest.h"
#include "platform/engine/FileSystem.h"

namespace fs = std::filesystem;

namespace bundletool {

void ResourceIndex::writeFileList(const fs::path& root) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // generic_string joins with "/", so the list reads the same whatever separator the
        // platform uses.
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        // The comparison is with the path from the root, so only the two at the top are left out;
        // "data/files.txt" would be listed.
        if (relative == "files.txt" || relative == "version.txt") continue;
        if (relative.find('|') != std::string::npos)
            throw BuildError("file name " + relative + " holds '|', which files.txt cannot list");
        paths.push_back(relative);
    }
    // Directory iteration has no set order; sorting gives the same list for the same files.
    std::sort(paths.begin(), paths.end());
    std::string list;
    for (const auto& relative : paths) {
        const std::string bytes = engine::FileSystem::readFile((root / relative).string());
        list += relative + "|" + bundle::Digest::md5Hex(bytes) + "|" + std::to_string(bytes.size()) + "\n";
    }
    engine::FileSystem::writeFileAtomic((root / "files.txt").string(), list);
}

void ResourceIndex::checkVersion(const std::string& version) {
    int parts = 0;
    std::size_t at = 0;
    // The <= lets the loop see an empty part after a final dot: in "1.2." the third round starts
    // at 4, the text's size, finds nothing and breaks.
    while (at <= version.size()) {
        const auto dot = std::min(version.find('.', at), version.size());
        int value = 0;
        const char* first = version.data() + at;
        const char* last = version.data() + dot;
        const auto result = std::from_chars(first, last, value);
        // from_chars stops at the first character that does not belong to the number, so "1a"
        // leaves ptr short of last. It also accepts a minus sign, hence the test for negative
        // values, and reports a number too big for int in ec.
        if (first == last || result.ec != std::errc() || result.ptr != last || value < 0) break;
        ++parts;
        at = dot + 1;
        if (dot == version.size()) {
            if (parts == 3) return;
            break;
        }
    }
    throw BuildError("version " + version + " is not of the form X.Y.Z (three whole numbers)");
}

void ResourceIndex::writeVersion(const fs::path& root, const std::string& version) {
    checkVersion(version);
    engine::FileSystem::writeFileAtomic((root / "version.txt").string(), version + "\n");
}

} // namespace bundletool
