#pragma once
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/SdlPointers.h"

namespace desktop {

enum class LineAlign { Left, Center, Right };

struct TextLayout {
    int wrapWidth = 0;        // pixels a line may take before it breaks; 0: lines break at "\n" only
    LineAlign align = LineAlign::Left;
    float lineSpacing = 1;    // times the first font's line height
};

// A text drawn as one block of lines: white glyphs whose alpha is their coverage, so that the
// renderer tints it with any colour (the same pixels SDL_ttf would draw in that colour).
struct TextBlock {
    SurfacePtr surface;  // none when nothing has ink (an empty text or spaces only)
    int width = 0;       // the block's size in pixels: the widest line, the lines' height
    int height = 0;
    int lines = 0;
};

// Lays texts out in lines and rasterises them with SDL_ttf. Lines break as ui::TextLines breaks
// them: at "\n" (and "\r\n"), and where a line would pass the wrap width (after spaces, around CJK
// characters, inside a word that is wider than a whole line). Each code point is drawn in the
// first font of the chain that has a glyph for it; the lines take the first font's metrics and the
// glyphs of the other fonts sit on its baseline.
class TextRasterizer {
public:
    // Blocks larger than this on a side are cut there.
    static constexpr int maxSide = 8192;

    static TextBlock render(const std::vector<TTF_Font*>& chain, std::string_view utf8, const TextLayout& layout);

    // The width in pixels of a line of these code points, as render draws it.
    static int width(const std::vector<TTF_Font*>& chain, std::u32string_view text);
};

} // namespace desktop
