/*
 * Wraps std::filesystem and POSIX calls for reading whole files, making folders and replacing
 * files atomically. Queries and tryReadFile answer with false or nullopt, while readFile,
 * createDirectories and writeFileAtomic throw a runtime_error naming the path. An atomic write
 * goes through a marked temporary file, and isPartialWrite recognises that name so that
 * removePartialWrites can delete what a crash left.
 */
#include "platform/engine/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace fs = std::filesystem;

namespace {
// Files written here: read and write for the owner, read for others (less the umask).
constexpr mode_t kNewFileMode = 0644;

std::runtime_error fileError(const std::string& what, const std::string& path, int err) {
    return std::runtime_error(what + " '" + path + "': " + std::strerror(err));
}

// write may accept only part of the bytes: if 4 of 10 are taken, the loop goes on with the
// remaining 6. An interrupted call is repeated with nothing consumed.
void writeAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fileError("cannot write", path, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}
} // namespace

bool FileSystem::fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileSystem::directoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

void FileSystem::createDirectories(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) throw std::runtime_error("cannot create directory '" + path + "': " + ec.message());
}

std::optional<std::string> FileSystem::tryReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed, so the path must also be a regular file.
    if (!in || !fileExists(path)) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

std::string FileSystem::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in || !fileExists(path)) throw fileError("cannot open", path, errno ? errno : ENOENT);
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw fileError("cannot read", path, errno);
    return std::move(out).str();
}

std::string FileSystem::parentPath(const std::string& path) { return fs::path(path).parent_path().string(); }

void FileSystem::writeFileAtomic(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep concurrent writers of one path, in other threads or
    // processes, on separate temporary files.
    const std::string temp = path + kPartialWriteMark + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (fd < 0) throw fileError("cannot create", temp, errno);
    try {
        writeAll(fd, bytes, temp);
        // The data must reach the disk before the rename, or a crash could leave the real name on
        // incomplete content.
        if (::fsync(fd) != 0) throw fileError("cannot flush", temp, errno);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int err = errno;
        ::unlink(temp.c_str());
        throw fileError("cannot close", temp, err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw fileError("cannot rename into", path, err);
    }
}

// Accepts "settings.json.gc-partial-812-0": the mark is at 13 and "812-0" holds only digits and
// dashes. A name that begins with its last mark is refused, having no target name before it.
bool FileSystem::isPartialWrite(const std::string& fileName) {
    const auto mark = fileName.rfind(kPartialWriteMark);
    if (mark == std::string::npos || mark == 0) return false;
    const std::string number = fileName.substr(mark + std::strlen(kPartialWriteMark));
    return !number.empty() && number.find_first_not_of("0123456789-") == std::string::npos;
}

std::vector<std::string> FileSystem::removePartialWrites(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && isPartialWrite(it->path().filename().string()))
            removed.push_back(it->path().string());
    }
    // Deleting waits until the walk is over, so the directories do not change under the iterator.
    for (const auto& path : removed) fs::remove(path, ec);
    return removed;
}

} // namespace engine
