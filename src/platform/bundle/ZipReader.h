#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace bundle {

// A zip archive read from bytes in memory (libzip), checked for consistency when it opens.
class ZipReader {
public:
    struct Entry {
        std::string name;
        std::size_t index;
        std::size_t size;
        std::string comment;  // the entry's own comment (its metadata); empty when it has none
    };

    // nullptr with the reason in `error` when the bytes are no readable zip archive.
    static std::unique_ptr<ZipReader> open(std::string bytes, std::string* error);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // File entries (folders left out) in the archive's order.
    const std::vector<Entry>& entries() const { return entries_; }
    const std::string& comment() const { return comment_; }
    // The entry's content; throws std::runtime_error when it is larger than `maxBytes` or damaged.
    std::string read(const Entry& entry, std::size_t maxBytes) const;

private:
    ZipReader() = default;

    std::string bytes_;  // the archive reads from these, so they live as long as it
    zip* archive_ = nullptr;
    std::vector<Entry> entries_;
    std::string comment_;
};

} // namespace bundle
