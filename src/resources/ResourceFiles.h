#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace resources {

// The file operations that scripts and the resource check use. Failures throw std::runtime_error
// with the path and the reason, so that they reach the calling script as errors.
class ResourceFiles {
public:
    static constexpr std::size_t copyChunkBytes = 5u << 20;  // 5 MiB

    struct CopyResult {
        std::size_t reads = 0;  // read calls, the last one giving 0 bytes
        std::uint64_t bytes = 0;
    };

    // Creates the parent folder when missing and writes all bytes to `path`, through a temporary
    // file renamed into place so that a crash never leaves a torn file.
    static void writeFile(const std::string& path, std::string_view bytes);

    // Copies `source` to `target` in chunks of copyChunkBytes. The target is created (or truncated)
    // only after the first read succeeded, so a source that cannot be opened leaves it untouched.
    // Copying a file onto itself (the same file, however the two paths are spelled) changes nothing.
    static CopyResult copyFile(const std::string& source, const std::string& target);

    // The packed text resource "config" re-written as compact JSON.
    static std::string readConfig(const engine::Resources& resources);
};

} // namespace resources
