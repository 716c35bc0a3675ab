/*
 * Converts between UTF-8 bytes and code points. Neither direction fails on bad input: what cannot
 * be represented becomes U+FFFD, and the work goes on behind it.
 */
#include "platform/ui/drawing/Utf8.h"

#include <algorithm>

namespace ui {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
} // namespace

std::u32string Utf8::decode(std::string_view s) {
    std::u32string out;
    // Each pass consumes at least one byte and adds one code point, so the byte count is always
    // room enough.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        // The smallest value that needs this sequence length; anything below it is an overlong
        // form. The bytes C0 80 give 0, below 0x80, and are replaced.
        char32_t least = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, least = 0x10000;
        } else {
            // A stray continuation byte (80 to BF) or a lead byte from F8 up costs one replacement
            // and one byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < s.size() && j <= i + static_cast<std::size_t>(extra); ++j) {
            const auto cont = static_cast<unsigned char>(s[j]);
            if ((cont & 0xC0) != 0x80) break;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            c = (c << 6) | (cont & 0x3F);
        }
        if (j != i + 1 + static_cast<std::size_t>(extra) || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            // Resumes at the byte that broke the sequence, so it is not swallowed: E2 82 41 reads
            // as one U+FFFD and then "A".
            i = std::max(j, i + 1);
            continue;
        }
        out.push_back(c);
        i = j;
    }
    return out;
}

std::string Utf8::encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Replaced before the length is chosen, so a surrogate or a value past U+10FFFF is written
        // as the three bytes of U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace ui
