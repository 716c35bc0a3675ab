#include "resources/ResourceFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/engine/FileSystem.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Resources.h"

namespace resources {

namespace {

// Copied files: read and write for the owner, read for others (less the umask).
constexpr mode_t kCopiedFileMode = 0644;

std::runtime_error fileError(const std::string& what, const std::string& path, int err) {
    return std::runtime_error(what + " '" + path + "': " + std::strerror(err));
}

// A file descriptor closed with its scope.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now, so that a failing close can be reported.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

std::size_t readChunk(int fd, char* buffer, std::size_t size, const std::string& path) {
    while (true) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) throw fileError("cannot read", path, errno);
    }
}

void writeChunk(int fd, const char* data, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw fileError("cannot write", path, errno);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

void ResourceFiles::writeFile(const std::string& path, std::string_view bytes) {
    engine::FileSystem::createDirectories(engine::FileSystem::parentPath(path));
    engine::FileSystem::writeFileAtomic(path, bytes);
}

ResourceFiles::CopyResult ResourceFiles::copyFile(const std::string& source, const std::string& target) {
    FileHandle in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) throw fileError("cannot open", source, errno);
    // A target that is the source itself (by identity, whatever the spelling) stays as it is:
    // truncating it would lose the data about to be read.
    struct stat sourceStat {}, targetStat {};
    if (::fstat(in.get(), &sourceStat) == 0 && ::stat(target.c_str(), &targetStat) == 0 &&
        sourceStat.st_dev == targetStat.st_dev && sourceStat.st_ino == targetStat.st_ino) {
        return {};
    }
    std::vector<char> buffer(copyChunkBytes);
    CopyResult result;
    std::size_t got = readChunk(in.get(), buffer.data(), buffer.size(), source);
    ++result.reads;
    FileHandle out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCopiedFileMode));
    if (!out.valid()) throw fileError("cannot create", target, errno);
    while (got > 0) {
        writeChunk(out.get(), buffer.data(), got, target);
        result.bytes += got;
        got = readChunk(in.get(), buffer.data(), buffer.size(), source);
        ++result.reads;
    }
    if (out.close() != 0) throw fileError("cannot close", target, errno);
    return result;
}

std::string ResourceFiles::readConfig(const engine::Resources& resources) {
    const auto text = resources.loadText("config");
    if (!text) throw std::runtime_error("the packed resource \"config\" does not exist");
    try {
        // Ordered, so the scripts see the keys in the order the file gives them.
        return engine::JsonReader::parse<nlohmann::ordered_json>(*text, "the packed resource \"config\"").dump();
    } catch (const engine::JsonError& e) {
        throw std::runtime_error(e.what());
    }
}

} // namespace resources
