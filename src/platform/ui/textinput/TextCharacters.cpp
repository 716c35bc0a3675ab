/*
 * Sorts code points by fixed ranges and short lists, for filtering, capitalising and finding
 * words. TextLines::isSpace settles what a space is for isLetter, classOf and isWordCharacter
 * alike.
 */
#include "platform/ui/textinput/TextCharacters.h"

#include <string_view>

#include "platform/ui/drawing/TextLines.h"

namespace ui {

bool TextCharacters::isLetter(char32_t c) {
    if (isAsciiLetter(c)) return true;
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1
    // letters.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if (TextLines::isSpace(c)) return false;
    if (c >= 0x2000 && c <= 0x2BFF) return false;  // general punctuation, symbols, arrows
    if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
    if (c >= 0xFF00 && c <= 0xFF20) return false;  // full-width punctuation and digits
    return true;
}

char32_t TextCharacters::upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // Small letters lie 0x20 above their capitals, as 0xE9 above 0xC9; 0xDF and 0xFF have no such
    // capital in Latin-1 and stay as they are.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    return c;
}

bool TextCharacters::isEmailCharacter(char32_t c) {
    static constexpr std::u32string_view others = U"!#$%&'*+-/=?^_`{|}~.";
    return isAsciiLetter(c) || isDigit(c) || others.find(c) != std::u32string_view::npos;
}

TextCharacters::Class TextCharacters::classOf(char32_t c) {
    if (c == U'\n') return Class::LineBreak;
    if (TextLines::isSpace(c)) return Class::Space;
    // isLetter refuses the full-width digits along with their block, so they are added here.
    const bool fullWidthDigit = c >= 0xFF10 && c <= 0xFF19;
    if (isDigit(c) || isLetter(c) || fullWidthDigit) return Class::Word;
    return Class::Punctuation;
}

bool TextCharacters::isWordCharacter(char32_t c) {
    static constexpr std::u32string_view punctuation = U".,;:!?()[]{}<>\"'/\\-";
    if (TextLines::isSpace(c) || c == U'\n') return false;
    // Marks that are not in the list, such as _ and @, count as word characters, so a_b is passed
    // in one step.
    return c >= 0x80 || punctuation.find(c) == std::u32string_view::npos;
}

} // namespace ui
