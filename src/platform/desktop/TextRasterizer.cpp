/*
 * Turns a UTF-8 text into one surface of white glyphs. The decoded text is filtered, each code
 * point is given a font of the chain, lines are broken by measured width, and each line is then
 * drawn onto the block font by font. Measuring and drawing both split the text through
 * Runs::forEachRun, so they see the same stretches.
 */
#include "platform/desktop/TextRasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/FontLibrary.h"
#include "platform/ui/drawing/TextLines.h"
#include "platform/ui/drawing/Utf8.h"

namespace desktop {

namespace {

// Measures and draws stretches of one text, each code point in its own font of the chain.
class Runs {
public:
    // Looks each code point's font up once, so that fontOf_[i] is the chain index for text_[i].
    // Only a reference to the chain is kept: it must outlive this object and hold at least one
    // font, which both callers check first.
    Runs(const std::vector<TTF_Font*>& chain, std::u32string text) : chain_(chain), text_(std::move(text)) {
        fontOf_.reserve(text_.size());
        for (char32_t c : text_) fontOf_.push_back(FontLibrary::fontFor(chain_, c));
    }
    const std::u32string& text() const { return text_; }

    // Calls out(font, utf8) for each stretch of [begin, end) that one font draws.
    template <class F>
    void forEachRun(std::size_t begin, std::size_t end, F&& out) const {
        // Font indices 0, 0, 1, 0 give three calls, for [0, 2), [2, 3) and [3, 4); an empty range
        // gives none.
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && fontOf_[j] == fontOf_[i]) ++j;
            out(chain_[fontOf_[i]], ui::Utf8::encode(std::u32string_view(text_).substr(i, j - i)));
            i = j;
        }
    }
    // Adds up the runs as SDL_ttf measures them one by one, so nothing is kerned across a change
    // of font. A run that cannot be measured adds nothing.
    int width(std::size_t begin, std::size_t end) const {
        int total = 0;
        forEachRun(begin, end, [&](TTF_Font* font, const std::string& utf8) {
            int w = 0;
            int h = 0;
            if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) total += w;
        });
        return total;
    }

private:
    const std::vector<TTF_Font*>& chain_;
    std::u32string text_;
    std::vector<std::size_t> fontOf_;
};

std::vector<ui::TextLine> breakLines(const Runs& runs, int wrapWidth) {
    return ui::TextLines::breakLines(runs.text(), static_cast<float>(wrapWidth), [&runs](std::size_t b, std::size_t e) {
        return static_cast<float>(runs.width(b, e));
    });
}

// The text as it is laid out: tabs as spaces, other control characters left out.
std::u32string printable(std::u32string text) {
    std::u32string out;
    out.reserve(text.size());
    // The carriage return of "\r\n" is dropped here too, so the line breaking sees a plain "\n".
    for (char32_t c : text) {
        if (c == U'\t') out.push_back(U' ');
        else if (c == U'\n' || c >= 0x20) out.push_back(c);
    }
    return out;
}

} // namespace

TextBlock TextRasterizer::render(const std::vector<TTF_Font*>& chain, std::string_view utf8, const TextLayout& layout) {
    TextBlock block;
    if (chain.empty()) return block;
    const Runs runs(chain, printable(ui::Utf8::decode(utf8)));
    const std::vector<ui::TextLine> lines = breakLines(runs, layout.wrapWidth);
    TTF_Font* primary = chain.front();
    const int ascent = TTF_FontAscent(primary);
    // With a line skip of 20 and a spacing of 1.5, lines start 30 rows apart; three lines of a
    // font 24 high then need 24 + 2 * 30 = 84 rows. A negative spacing puts all lines at the top
    // instead of moving them up out of the block.
    const int step = std::max(0, static_cast<int>(std::lround(TTF_FontLineSkip(primary) * layout.lineSpacing)));
    block.lines = static_cast<int>(lines.size());
    block.height = std::min(maxSide, TTF_FontHeight(primary) + (block.lines - 1) * step);
    for (const ui::TextLine& line : lines) block.width = std::max(block.width, static_cast<int>(line.width));
    block.width = std::min(block.width, maxSide);
    if (block.width <= 0 || block.height <= 0) return block;

    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return block;
    // Transparent white: filtering at the glyphs' edges then never pulls in a dark fringe.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    bool ink = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ui::TextLine& line = lines[i];
        const int top = static_cast<int>(i) * step;
        if (top >= block.height) break;
        int x = layout.align == LineAlign::Left     ? 0
                : layout.align == LineAlign::Center ? (block.width - static_cast<int>(line.width)) / 2
                                                    : block.width - static_cast<int>(line.width);
        runs.forEachRun(line.begin, line.end, [&](TTF_Font* font, const std::string& text) {
            SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
            if (!glyphs) return;
            SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
            // Lines up the baselines: with an ascent of 20 in the first font and 14 in a fallback,
            // the fallback's glyphs start 6 rows lower. The blit overwrites this rectangle with
            // its clipped result, so the pen moves on by glyphs->w and not by at.w.
            SDL_Rect at{x, top + ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs.get(), nullptr, surface.get(), &at);
            x += glyphs->w;
            ink = true;
        });
    }
    if (ink) block.surface = std::move(surface);
    return block;
}

int TextRasterizer::width(const std::vector<TTF_Font*>& chain, std::u32string_view text) {
    if (chain.empty()) return 0;
    return Runs(chain, std::u32string(text)).width(0, text.size());
}

} // namespace desktop
