#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// The hot update the HTTP side offers: a resource folder written by `bundletool build` (and
// signed with `bundletool sign`), read once at start so that every client sees one consistent
// release. Only "version.txt", "files.txt" and the files that files.txt lists are served; a
// listed file that is missing is logged at start and answered with 404.
class HotUpdateFolder {
public:
    // No update: every path is unknown.
    HotUpdateFolder() = default;
    // Reads the folder. Throws std::runtime_error when version.txt or files.txt cannot be read,
    // or when files.txt names a path outside the folder.
    static HotUpdateFolder load(const std::string& dir, std::vector<std::string>& warnings);

    bool offered() const { return !version_.empty(); }
    // The release, "1.1.0" (version.txt without its line end); empty when none is offered.
    const std::string& version() const { return version_; }
    // The bytes of a served path ("files.txt", "data/shop"); nothing for any other path.
    const std::string* find(const std::string& path) const;
    std::size_t fileCount() const { return files_.size(); }
    std::size_t byteCount() const;

private:
    std::string version_;
    std::map<std::string, std::string> files_;
};

} // namespace demo
