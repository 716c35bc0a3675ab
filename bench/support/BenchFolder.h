#pragma once
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at scope exit.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& name);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file below the folder, making its folders.
    void write(const std::string& relative, const std::string& content) const;

private:
    std::string path_;
};
