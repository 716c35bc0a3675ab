#pragma once
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace lualibs {

// One item of a struct format string, with the state the options before it set.
struct StructItem {
    char code = 0;          // 'b','B','h','H','l','L','T','i','I','f','d','s','c','x', or 0 at the end
    std::size_t size = 0;   // bytes for fixed-size items; for 'c' the count (0: variable)
    bool littleEndian = true;
    std::size_t align = 1;  // alignment the item needs before it (1: none)
};

// Reads the classic struct format language: "<" ">" "=" set byte order, "!" [n] the maximum
// alignment, "x" a padding byte, "b B h H l L T i[n] I[n] f d" numbers, "s" a zero-terminated
// string, "c[n]" n characters, blanks ignored. Throws std::invalid_argument on a bad format.
class StructFormat {
public:
    explicit StructFormat(std::string_view format) : rest_(format) {}
    // The next item, or an item with code 0 at the end of the format.
    StructItem next();
    // Padding needed before an item of this alignment at `offset`.
    static std::size_t padding(std::size_t offset, std::size_t align) {
        return align <= 1 ? 0 : (align - offset % align) % align;
    }

private:
    std::size_t readNumber(std::size_t fallback);

    std::string_view rest_;
    bool littleEndian_ = true;
    std::size_t maxAlign_ = 1;
};

} // namespace lualibs
