#pragma once
#include <string>
#include <string_view>

namespace ui {

// UTF-8 text and its code points: what the toolkit counts, edits and breaks into lines.
class Utf8 {
public:
    // The code points of UTF-8 text; malformed bytes (a stray continuation byte, a sequence cut
    // short, an overlong form, a surrogate half, a value past U+10FFFF) read as U+FFFD.
    static std::u32string decode(std::string_view utf8);
    static std::string encode(std::u32string_view text);
    static std::string encode(char32_t c) { return encode(std::u32string_view(&c, 1)); }
};

} // namespace ui
