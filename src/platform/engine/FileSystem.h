#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The unfinished file of an atomic write is named `path` + kPartialWriteMark + a number; a
    // crash in the middle leaves it behind.
    static constexpr const char* kPartialWriteMark = ".gc-partial-";
    static bool isPartialWrite(const std::string& fileName);
    // Removes the unfinished files of atomic writes below `folder` (all of them: call it when no
    // write of this process is under way there). Returns their paths.
    static std::vector<std::string> removePartialWrites(const std::string& folder);
    static std::string parentPath(const std::string& path);
};

} // namespace engine
