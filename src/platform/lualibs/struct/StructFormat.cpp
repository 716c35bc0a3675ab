/*
 * Splits a format string into items, eating characters from the front of the remaining text.
 * Options that only set state, such as byte order and maximum alignment, are absorbed and affect
 * the items after them. An option that describes data is returned with its size and alignment, and
 * callers keep calling next() until the code is 0.
 */
#include "platform/lualibs/struct/StructFormat.h"

#include <cctype>
#include <string>

namespace lualibs {
namespace {
constexpr std::size_t kNativeMaxAlign = alignof(long double) > 8 ? 8 : alignof(long double);
constexpr std::size_t kMaxIntSize = 8;

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 6 & 5 is 4. Zero
// is refused separately.
bool isPowerOfTwo(std::size_t n) { return n && !(n & (n - 1)); }
} // namespace

// Takes no characters when no digit follows, so "i" gets the fallback and "i4" gets 4.
std::size_t StructFormat::readNumber(std::size_t fallback) {
    if (rest_.empty() || !std::isdigit(static_cast<unsigned char>(rest_.front()))) return fallback;
    std::size_t n = 0;
    while (!rest_.empty() && std::isdigit(static_cast<unsigned char>(rest_.front()))) {
        n = n * 10 + static_cast<std::size_t>(rest_.front() - '0');
        if (n > 1u << 30) throw std::invalid_argument("struct: size in format too large");
        rest_.remove_prefix(1);
    }
    return n;
}

StructItem StructFormat::next() {
    while (!rest_.empty()) {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        StructItem item;
        item.code = c;
        item.littleEndian = littleEndian_;
        switch (c) {
        case ' ': continue;
        case '<':
        case '=': littleEndian_ = true; continue;  // this machine is little-endian
        case '>': littleEndian_ = false; continue;
        case '!': {
            const std::size_t a = readNumber(kNativeMaxAlign);
            // "!0" fails here too, while "!1" switches alignment off again.
            if (!isPowerOfTwo(a))
                throw std::invalid_argument("struct: alignment " + std::to_string(a) + " is not a power of 2");
            maxAlign_ = a;
            continue;
        }
        case 'x': item.size = 1; break;
        case 'b':
        case 'B': item.size = 1; break;
        case 'h':
        case 'H': item.size = 2; break;
        case 'l':
        case 'L': item.size = sizeof(long); break;
        case 'T': item.size = sizeof(std::size_t); break;
        case 'i':
        case 'I': {
            item.size = readNumber(sizeof(int));
            if (item.size < 1 || item.size > kMaxIntSize) {
                throw std::invalid_argument("struct: integral size " + std::to_string(item.size) +
                                            " out of limits [1,8]");
            }
            break;
        }
        case 'f': item.size = sizeof(float); break;
        case 'd': item.size = sizeof(double); break;
        case 's': item.size = 0; break;
        // A bare "c" is one character, while "c0" keeps size 0 as the mark of a variable length.
        case 'c': item.size = readNumber(1); break;
        default: throw std::invalid_argument(std::string("struct: invalid format option '") + c + "'");
        }
        // Numbers align to their own size, bounded by the maximum alignment; text never aligns.
        const bool numeric = c != 'x' && c != 's' && c != 'c';
        const std::size_t align = numeric ? std::min(item.size, maxAlign_) : 1;
        // Odd sizes are fine until alignment applies to them: "i3" alone has alignment 1, "!2i3"
        // aligns to 2, but "!4i3" would need 3 and is refused.
        if (align > 1 && !isPowerOfTwo(align)) throw std::invalid_argument("struct: alignment must be a power of 2");
        item.align = align;
        return item;
    }
    // The remaining text stays empty, so further calls keep returning this end item.
    return {};
}

} // namespace lualibs
