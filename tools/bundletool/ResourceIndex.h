#pragma once
#include <filesystem>
#include <string>

namespace bundletool {

// The two files at the top of a resource folder: files.txt ("path|MD5|size" per file, sorted,
// LF line ends, files.txt and version.txt left out) and version.txt ("X.Y.Z").
class ResourceIndex {
public:
    static void writeFileList(const std::filesystem::path& root);
    static void writeVersion(const std::filesystem::path& root, const std::string& version);
    // Throws BuildError unless the text is three whole numbers joined by ".".
    static void checkVersion(const std::string& version);
};

} // namespace bundletool
