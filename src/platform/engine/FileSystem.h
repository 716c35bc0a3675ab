#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// File-system helpers. Failures of the throwing forms carry the path and the system's reason.
class FileSystem {
public:
    static bool fileExists(const std::string& path);
    static bool directoryExists(const std::string& path);
    static void createDirectories(const std::string& path);
    static std::string readFile(const std::string& path);
    static std::optional<std::string> tryReadFile(const std::string& path);
    // Writes to a temporary file in the same folder and renames it into place, so a crash never
    // leaves a half-written file under the real name.
    static void writeFileAtomic(const std::string& path, std::string_view bytes);
    static std::string parentPath(const std::string& path);
};

} // namespace engine
