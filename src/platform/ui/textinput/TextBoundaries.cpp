/*
 * Scans outward from a place in the text and keeps no state. The word steps go by isWordCharacter
 * and the double-click runs by classOf, so the two can divide a text differently.
 */
#include "platform/ui/textinput/TextBoundaries.h"

#include <algorithm>

#include "platform/ui/textinput/TextCharacters.h"

namespace ui {

std::size_t TextBoundaries::wordLeft(std::u32string_view text, std::size_t from) {
    // In "one, two" from 5, the first loop passes the space and the comma to 3, and the second
    // reaches 0.
    std::size_t i = std::min(from, text.size());
    while (i > 0 && !TextCharacters::isWordCharacter(text[i - 1])) --i;
    while (i > 0 && TextCharacters::isWordCharacter(text[i - 1])) --i;
    return i;
}

std::size_t TextBoundaries::wordRight(std::u32string_view text, std::size_t from) {
    std::size_t i = std::min(from, text.size());
    const std::size_t n = text.size();
    while (i < n && !TextCharacters::isWordCharacter(text[i])) ++i;
    while (i < n && TextCharacters::isWordCharacter(text[i])) ++i;
    return i;
}

TextRange TextBoundaries::runAround(std::u32string_view text, std::size_t at) {
    const std::size_t n = text.size();
    if (n == 0) return {};
    // n - 1 needs the empty text ruled out above, or it would wrap around.
    at = std::min(at, n - 1);
    const TextCharacters::Class kind = TextCharacters::classOf(text[at]);
    if (kind == TextCharacters::Class::LineBreak) return {at, at};
    std::size_t from = at, to = at + 1;
    while (from > 0 && TextCharacters::classOf(text[from - 1]) == kind) --from;
    while (to < n && TextCharacters::classOf(text[to]) == kind) ++to;
    return {from, to};
}

TextRange TextBoundaries::lineAround(std::u32string_view text, std::size_t at) {
    const std::size_t n = text.size();
    at = std::min(at, n);
    // Searches from at - 1, so that a break at `at` itself ends this line: in "ab\ncd", 2 gives
    // {0, 2} and 3 gives {3, 5}. At 0 the subtraction would wrap around and search the whole text.
    const std::size_t breakBefore = at == 0 ? std::u32string_view::npos : text.rfind(U'\n', at - 1);
    const std::size_t from = breakBefore == std::u32string_view::npos ? 0 : breakBefore + 1;
    const std::size_t breakAfter = text.find(U'\n', at);
    return {from, breakAfter == std::u32string_view::npos ? n : breakAfter};
}

} // namespace ui
