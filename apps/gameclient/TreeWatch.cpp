/*
 * Collects the paths that changed under a root folder, for a caller that polls. An inotify watch
 * covers one folder and not those below it, so watchTree adds one per folder and folders_ maps
 * each watch descriptor to its path relative to the root. changes() drains the waiting events,
 * turns them into relative paths through that map and keeps it up to date as folders come and go.
 */
#include "TreeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;

bool hidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

std::string joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

// Non-blocking, so that changes() returns at once when nothing is waiting.
TreeWatch::TreeWatch(const std::string& root) : root_(root), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error(std::string("the source tree cannot be watched: ") + std::strerror(errno));
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        ::close(fd_);
        throw std::runtime_error("the source tree " + root + " cannot be watched: it is no folder");
    }
    // The destructor does not run if this throws, so the descriptor is closed here.
    try {
        watchTree("");
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

TreeWatch::~TreeWatch() { ::close(fd_); }

void TreeWatch::watchTree(const std::string& folder) {
    const std::string path = folder.empty() ? root_ : root_ + "/" + folder;
    const int wd = inotify_add_watch(fd_, path.c_str(), kFileEvents | IN_ONLYDIR);
    if (wd < 0) {
        // A folder that went again before it could be watched is no fault.
        if (errno == ENOENT || errno == ENOTDIR) return;
        throw std::runtime_error("the folder " + path + " cannot be watched: " + std::strerror(errno));
    }
    // The watch is in place before the folder is listed, so a subfolder made in between is either
    // listed or reported as an event. Watching a folder again yields the same descriptor and just
    // renews its entry.
    folders_[wd] = folder;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
        const std::string name = entry.path().filename().string();
        if (!hidden(name) && entry.is_directory(ec)) watchTree(joined(folder, name));
    }
}

std::vector<std::string> TreeWatch::changes() {
    std::vector<std::string> changed;
    alignas(inotify_event) char buffer[16 * 1024];
    while (true) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) break; // EAGAIN: nothing more now
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in size: `len` counts the padded name that follows the header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The kernel has dropped this watch, for instance because its folder was deleted.
            if (event->mask & IN_IGNORED) {
                folders_.erase(event->wd);
                continue;
            }
            const auto folder = folders_.find(event->wd);
            // An event without a name concerns the watched folder itself.
            if (folder == folders_.end() || event->len == 0) continue;
            const std::string name = event->name;
            if (hidden(name)) continue;
            const std::string path = joined(folder->second, name);
            // A folder made (or moved in) is watched from now on; its files count as changed.
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) watchTree(path);
            // One save can raise several events, such as create and close; the path is listed
            // once, in order of first appearance.
            if (std::find(changed.begin(), changed.end(), path) == changed.end()) changed.push_back(path);
        }
    }
    return changed;
}
