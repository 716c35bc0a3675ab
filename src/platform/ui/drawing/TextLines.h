#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace ui {

// One line of a text broken into lines, in code points of the text.
struct TextLine {
    std::size_t begin = 0;  // the first code point
    std::size_t end = 0;    // past the last one with ink: spaces at the end of the line are left out
    std::size_t stop = 0;   // where the line's room ends: the next line's begin, or the line break or text end
    float width = 0;        // of [begin, end)
};

// How texts break into lines, the same for the front end that draws them and for the toolkit that
// places a cursor in them: at "\n", and where a line would pass the wrap width — after spaces,
// around CJK characters (which need no spaces), and inside a word wider than a whole line.
class TextLines {
public:
    // The width of the code points [begin, end) of the text, in any unit the wrap width shares.
    using Width = std::function<float(std::size_t begin, std::size_t end)>;

    // Lines fill greedily; a wrap width of 0 or less breaks at "\n" only. An empty text is one
    // empty line.
    static std::vector<TextLine> breakLines(std::u32string_view text, float wrapWidth, const Width& width);
    // Characters between which a line may break although no space stands there.
    static bool breaksAround(char32_t c);
    static bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
};

} // namespace ui
