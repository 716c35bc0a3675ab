/*
 * Keeps a scratch folder on disk for the object's lifetime; the process id in its name keeps
 * concurrent runs apart.
 */
#include "BenchFolder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

BenchFolder::BenchFolder(const std::string& name)
    : path_((fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string()) {
    fs::remove_all(path_);
    fs::create_directories(path_);
}

BenchFolder::~BenchFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void BenchFolder::write(const std::string& relative, const std::string& content) const {
    const fs::path file = fs::path(path_) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}
