#include "resources/LocalResourceCheck.h"

#include <stdexcept>

#include "core/DebugUtil.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "resources/AssetPath.h"
#include "resources/FileListIndex.h"
#include "resources/ResourceVersion.h"

namespace resources {

namespace {
constexpr const char* versionFile = "version.txt";
constexpr const char* fileListFile = "files.txt";
} // namespace

LocalResourceCheck::LocalResourceCheck(AssetPath& paths, Reader read) : paths_(paths), read_(std::move(read)) {}

std::size_t LocalResourceCheck::run() {
    written_ = 0;
    // A check cut off by a crash left its unfinished files; they would never be replaced.
    for (const std::string& file : engine::FileSystem::removePartialWrites(paths_.localNoWWWPath())) {
        engine::Log::info("removed the unfinished write " + file);
    }
    // A fresh installation has no persistent copy to keep current.
    if (!paths_.LocalFileExistEx(versionFile)) return 0;
    if (!shippedIsNewer()) return 0;

    std::string persistentList;
    try {
        persistentList = readText(paths_.localPath() + fileListFile);
    } catch (const std::exception&) {
        // A missing or unreadable persistent list counts as empty: every shipped file is copied.
    }
    copyChangedFiles(readText(paths_.streamingAssetsPath() + fileListFile), persistentList);
    copy(versionFile);
    copy(fileListFile);  // last: until it is replaced, the next check compares against the old list
    return written_;
}

bool LocalResourceCheck::isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    std::string_view rest = path;
    while (true) {
        const auto slash = rest.find('/');
        if (rest.substr(0, slash) == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

// ---- reading ----

std::string LocalResourceCheck::readText(const std::string& url) const { return read_(url); }

bool LocalResourceCheck::shippedIsNewer() {
    const std::string localText = readText(paths_.localPath() + versionFile);
    core::DebugUtil::Log("localVersionStr: " + localText);
    const std::string streamText = readText(paths_.streamingAssetsPath() + versionFile);
    core::DebugUtil::Log("streamVersionStr: " + streamText);
    return ResourceVersion::parse(streamText) > ResourceVersion::parse(localText);
}

// ---- comparing the lists ----

void LocalResourceCheck::copyChangedFiles(const std::string& shippedList, const std::string& persistentList) {
    // Indexed once, so each shipped line costs one lookup instead of a search from the top.
    const FileListIndex persistent(persistentList);
    std::string_view rest = shippedList;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (line.empty()) continue;
        core::DebugUtil::Log("streamList: " + std::string(line));
        const auto shipped = FileListIndex::parseLine(line);
        if (!shipped) continue;
        const auto stamp = persistent.stampOf(shipped->path);
        if (stamp && *stamp == shipped->stamp) continue;
        copy(std::string(shipped->path));
    }
}

// ---- copying ----

void LocalResourceCheck::copy(const std::string& name) {
    if (!isSafeRelativePath(name)) {
        // A list line must not make the check write outside the persistent copy.
        core::DebugUtil::LogWarning("files.txt names a path outside the resource folder, not copied: " + name);
        return;
    }
    const std::string source = paths_.streamingAssetsPath() + name;
    std::string bytes;
    try {
        bytes = read_(source);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot read built-in file " + source + ": " + e.what());
    }
    const std::string target = paths_.localNoWWWPath() + name;
    engine::FileSystem::createDirectories(engine::FileSystem::parentPath(target));
    engine::FileSystem::writeFileAtomic(target, bytes);
    ++written_;
}

} // namespace resources
