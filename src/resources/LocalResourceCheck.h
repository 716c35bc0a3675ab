#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace resources {

class AssetPath;

// Keeps the persistent resource copy from falling behind the built-in one. When the built-in
// "version.txt" is newer than the persistent one, every built-in file that the persistent
// "files.txt" lacks or stamps differently is copied over, then "version.txt", then "files.txt".
// Each file is written under a temporary name and renamed into place, and the version file and the
// list come last, so a check that fails or is cut off leaves the old version in place and the next
// check repeats the work.
class LocalResourceCheck {
public:
    // Reads a whole URL at once; throws std::runtime_error with the reason on failure.
    using Reader = std::function<std::string(const std::string& url)>;

    LocalResourceCheck(AssetPath& paths, Reader read);

    // Runs the check to its end. Returns the number of files written. Throws std::runtime_error on a
    // version text that is no version, an unreadable built-in file or a failed write.
    std::size_t run();

    // Whether a list path stays inside the root it is joined to (not absolute, no ".." part).
    static bool isSafeRelativePath(std::string_view path);

private:
    std::string readText(const std::string& url) const;
    bool shippedIsNewer();
    void copyChangedFiles(const std::string& shippedList, const std::string& persistentList);
    void copy(const std::string& name);

    AssetPath& paths_;
    Reader read_;
    std::size_t written_ = 0;
};

} // namespace resources
