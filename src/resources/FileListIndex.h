#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace resources {

// A "files.txt" list, indexed once by path: lines separated by a line feed, fields by "|", field 1
// the relative path and field 2 its stamp. Lines with fewer than two fields carry nothing. The
// index keeps the first line of each path, so a lookup gives what a search from the top would.
class FileListIndex {
public:
    struct Line {
        std::string_view path;
        std::string_view stamp;
    };

    // Path and stamp of one line, or nothing when it has fewer than two fields.
    static std::optional<Line> parseLine(std::string_view line);

    FileListIndex() = default;
    explicit FileListIndex(std::string text);
    FileListIndex(const FileListIndex&) = delete;
    FileListIndex& operator=(const FileListIndex&) = delete;

    // The stamp of the first line for `path`, or nothing when no line names it.
    std::optional<std::string_view> stampOf(std::string_view path) const;
    std::size_t size() const { return stamps_.size(); }

private:
    std::string text_;  // the views of the index point into it
    std::unordered_map<std::string_view, std::string_view> stamps_;
};

} // namespace resources
