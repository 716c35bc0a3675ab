#pragma once
#include <string>

namespace testsupport {

// A fresh directory under the system's temporary folder, removed with everything in it at scope exit.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes a file below the directory, creating its folders.
    void write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};

} // namespace testsupport
