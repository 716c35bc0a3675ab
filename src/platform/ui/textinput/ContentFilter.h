#pragma once
#include <cstddef>
#include <string_view>

namespace ui {

// What a text input lets in, character by character, by its content kind and line mode.
class ContentFilter {
public:
    // Integer: digits, a leading minus. Decimal: the same and one point. Alphanumeric: ASCII letters
    // and digits. Name: letters, single spaces and apostrophes between them, each word's first
    // letter capitalised. Email: the characters of an address, one "@". Password: anything,
    // masked. Pin: digits, masked. Integer, decimal, email and pin fields are single-line.
    enum class Kind { Standard, Integer, Decimal, Alphanumeric, Name, Email, Password, Pin };

    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    // Line breaks are let in when asked for and the kind is standard.
    bool multiLine() const { return multiLine_ && kind_ == Kind::Standard; }
    bool multiLineAsked() const { return multiLine_; }
    void setMultiLine(bool on) { multiLine_ = on; }
    bool masked() const { return kind_ == Kind::Password || kind_ == Kind::Pin; }

    // The character to put in for `c` at `index` of `text` (a capital, for a name), or 0 for none.
    char32_t admit(std::u32string_view text, std::size_t index, char32_t c) const;

private:
    char32_t admitNumber(std::u32string_view text, std::size_t index, char32_t c) const;
    static char32_t admitName(std::u32string_view text, std::size_t index, char32_t c);
    static char32_t admitEmail(std::u32string_view text, char32_t c);

    Kind kind_ = Kind::Standard;
    bool multiLine_ = false;
};

} // namespace ui
