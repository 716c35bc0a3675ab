/*
 * Copies an update folder into a map from path to file bytes, so that later lookups read no disk.
 * Loading takes version.txt and files.txt first, since both are required, then walks the list,
 * checks each path before opening it and stores what it can read. A listed file that cannot be
 * read only adds a warning.
 */
#include "HotUpdateFolder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace demo {

namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets the fail state of bytes, not the bad state of in, so it yields an empty
    // string rather than nullopt.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

std::string required(const std::string& dir, const std::string& name) {
    auto bytes = readFile(dir + "/" + name);
    if (!bytes) throw std::runtime_error("the update folder " + dir + " has no readable " + name);
    return *bytes;
}

// A listed path stays inside the folder: relative, no "..", no empty part, no backslash.
bool insideFolder(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::istringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    // getline yields no empty last part for "data/", so a trailing slash needs its own check.
    return path.back() != '/';
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

} // namespace

HotUpdateFolder HotUpdateFolder::load(const std::string& dir, std::vector<std::string>& warnings) {
    HotUpdateFolder folder;
    const std::string versionText = required(dir, "version.txt");
    const std::string list = required(dir, "files.txt");
    folder.version_ = trimmed(versionText);
    if (folder.version_.empty()) throw std::runtime_error("the update folder " + dir + " has an empty version.txt");
    // Stored untrimmed, so clients receive the file's exact bytes; only version_ loses the line
    // end.
    folder.files_["version.txt"] = versionText;
    folder.files_["files.txt"] = list;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line, '\n');) {
        if (line.empty()) continue;
        // The path ends at the first '|'. Without one, find gives npos and substr takes the whole
        // line.
        const std::string path = line.substr(0, line.find('|'));
        if (!insideFolder(path))
            throw std::runtime_error("files.txt of " + dir + " names a path outside the folder: '" + path + "'");
        if (path == "version.txt" || path == "files.txt") continue;
        if (auto bytes = readFile(dir + "/" + path)) {
            folder.files_[path] = std::move(*bytes);
        } else {
            warnings.push_back("files.txt lists " + path + ", which is not in " + dir + ": it is answered with 404");
        }
    }
    return folder;
}

const std::string* HotUpdateFolder::find(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

std::size_t HotUpdateFolder::byteCount() const {
    std::size_t n = 0;
    for (const auto& [path, bytes] : files_) n += bytes.size();
    return n;
}

} // namespace demo
