#include "resources/FileListIndex.h"

namespace resources {

std::optional<FileListIndex::Line> FileListIndex::parseLine(std::string_view line) {
    const auto first = line.find('|');
    if (first == std::string_view::npos) return std::nullopt;
    // For "a|b|c" the path is "a" and the stamp "b"; "a|" gives an empty stamp, not nothing.
    const std::string_view rest = line.substr(first + 1);
    // Fields after the second are not read; a carriage return stays part of the last field.
    return Line{line.substr(0, first), rest.substr(0, rest.find('|'))};
}

FileListIndex::FileListIndex(std::string text) : text_(std::move(text)) {
    std::string_view rest = text_;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (const auto parsed = parseLine(line)) stamps_.emplace(parsed->path, parsed->stamp);  // first line wins
    }
}

std::optional<std::string_view> FileListIndex::stampOf(std::string_view path) const {
    const auto found = stamps_.find(path);
    if (found == stamps_.end()) return std::nullopt;
    return found->second;
}

} // namespace resources
