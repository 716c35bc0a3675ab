#pragma once

namespace ui {

// What a text input needs to know of a character to filter, capitalise and select by words.
class TextCharacters {
public:
    // What double-clicking groups: letters and digits of any script (CJK included) make words;
    // spaces and punctuation make runs of their own; a line break stands alone.
    enum class Class { Word, Space, Punctuation, LineBreak };

    static bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
    static bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
    // Letters of any script as far as a name needs them: ASCII and Latin-1 letters, and everything
    // from Latin Extended on except spaces and the punctuation blocks.
    static bool isLetter(char32_t c);
    // The capital of an ASCII or Latin-1 lower-case letter; any other character as it is.
    static char32_t upper(char32_t c);
    static bool isEmailCharacter(char32_t c);
    static Class classOf(char32_t c);
    // What Ctrl+Left, Ctrl+Right and Ctrl+Backspace move over as a word: all but spaces, line
    // breaks and ASCII punctuation.
    static bool isWordCharacter(char32_t c);
};

} // namespace ui
