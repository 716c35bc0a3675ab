#pragma once
#include <cstddef>
#include <string_view>

namespace ui {

// A run of code points [begin, end).
struct TextRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    bool operator==(const TextRange&) const = default;
};

// Where words and lines of a text begin and end, as the cursor and a double or triple click see
// them. Indices count code points and are clamped to the text.
class TextBoundaries {
public:
    // The start of the word before `from` (past the spaces and punctuation in front of it), and
    // the end of the word after it.
    static std::size_t wordLeft(std::u32string_view text, std::size_t from);
    static std::size_t wordRight(std::u32string_view text, std::size_t from);
    // The run of word characters, of spaces or of punctuation that the character at `at` (the
    // last one past the end) belongs to; a line break is a run of nothing, at itself.
    static TextRange runAround(std::u32string_view text, std::size_t at);
    // The line, between line breaks and without them, that the boundary `at` stands on.
    static TextRange lineAround(std::u32string_view text, std::size_t at);
};

} // namespace ui
