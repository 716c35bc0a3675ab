/*
 * Decides for one character at a time whether it may go into a text, and in what form. admit
 * settles line breaks and control characters first, then leaves numbers, names and addresses to
 * helpers that look at the text already there. A caller with several characters must therefore
 * insert each one before asking about the next.
 */
#include "platform/ui/textinput/ContentFilter.h"

#include "platform/ui/textinput/TextCharacters.h"

namespace ui {

namespace {

bool isControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0); }

} // namespace

char32_t ContentFilter::admit(std::u32string_view text, std::size_t index, char32_t c) const {
    // Comes before the control check, which would refuse a line break as below 0x20.
    if (c == U'\n') return multiLine() ? c : 0;
    if (isControl(c)) return 0;
    switch (kind_) {
    case Kind::Standard:
    case Kind::Password: return c;
    case Kind::Pin: return TextCharacters::isDigit(c) ? c : 0;
    case Kind::Alphanumeric: return TextCharacters::isDigit(c) || TextCharacters::isAsciiLetter(c) ? c : 0;
    case Kind::Integer:
    case Kind::Decimal: return admitNumber(text, index, c);
    case Kind::Email: return admitEmail(text, c);
    case Kind::Name: return admitName(text, index, c);
    }
    return 0;
}

char32_t ContentFilter::admitNumber(std::u32string_view text, std::size_t index, char32_t c) const {
    // Nothing goes in front of a minus: a digit or a point there would break the number.
    const bool leadingMinus = !text.empty() && text[0] == U'-';
    // With "-12", a 5 is refused at index 0, while at index 1 it gives "-512".
    const bool beforeMinus = index == 0 && leadingMinus;
    if (TextCharacters::isDigit(c)) return beforeMinus ? 0 : c;
    if (c == U'-') return index == 0 && !leadingMinus ? c : 0;
    if (c != U'.' || kind_ != Kind::Decimal) return 0;
    return text.find(U'.') == std::u32string_view::npos && !beforeMinus ? c : 0;
}

char32_t ContentFilter::admitName(std::u32string_view text, std::size_t index, char32_t c) {
    const char32_t before = index > 0 && index <= text.size() ? text[index - 1] : 0;
    const char32_t after = index < text.size() ? text[index] : 0;
    // A letter after an apostrophe stays as typed, so "o'neil" becomes "O'neil".
    if (TextCharacters::isLetter(c)) return before == 0 || before == U' ' ? TextCharacters::upper(c) : c;
    if (c != U' ' && c != U'\'') return 0;
    const bool afterLetter = before != 0 && before != U' ' && before != U'\'';
    // At the end of the text `after` is 0, so a space may trail until the next word is typed.
    return afterLetter && after != U' ' && after != U'\'' ? c : 0;
}

char32_t ContentFilter::admitEmail(std::u32string_view text, char32_t c) {
    if (c == U'@') return text.find(U'@') == std::u32string_view::npos ? c : 0;
    return TextCharacters::isEmailCharacter(c) ? c : 0;
}

} // namespace ui
