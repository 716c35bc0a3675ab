#include "platform/desktop/TextRasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/FontLibrary.h"

namespace desktop {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // past the last character with ink (trailing spaces left out)
    int width = 0;
};

// A stretch of text after which a line may break: its characters, then the spaces after them.
struct Piece {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

// Measures and draws stretches of one text, each code point in its own font of the chain.
class Runs {
public:
    Runs(const std::vector<TTF_Font*>& chain, std::u32string text) : chain_(chain), text_(std::move(text)) {
        fontOf_.reserve(text_.size());
        for (char32_t c : text_) fontOf_.push_back(FontLibrary::fontFor(chain_, c));
    }
    const std::u32string& text() const { return text_; }

    // Calls out(font, utf8) for each stretch of [begin, end) that one font draws.
    template <class F>
    void forEachRun(std::size_t begin, std::size_t end, F&& out) const {
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && fontOf_[j] == fontOf_[i]) ++j;
            out(chain_[fontOf_[i]], TextRasterizer::encodeUtf8(std::u32string_view(text_).substr(i, j - i)));
            i = j;
        }
    }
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

std::vector<Piece> piecesOf(const std::u32string& text, std::size_t begin, std::size_t end) {
    std::vector<Piece> pieces;
    for (std::size_t i = begin; i < end;) {
        const std::size_t start = i;
        if (TextRasterizer::breaksAround(text[i])) {
            ++i;
        } else {
            while (i < end && !isSpace(text[i]) && !TextRasterizer::breaksAround(text[i])) ++i;
        }
        const std::size_t contentEnd = i;
        while (i < end && isSpace(text[i])) ++i;
        pieces.push_back({start, contentEnd, i});
    }
    return pieces;
}

// Fills lines greedily: a piece that does not fit goes to the next line, and one wider than a whole
// line is cut between characters.
class LineBreaker {
public:
    LineBreaker(const Runs& runs, int wrapWidth, std::vector<Line>& lines) : runs_(runs), wrap_(wrapWidth), lines_(lines) {}

    void paragraph(std::size_t begin, std::size_t end) {
        start(begin);
        for (Piece piece : piecesOf(runs_.text(), begin, end)) add(piece);
        lines_.push_back(line_);
    }

private:
    void start(std::size_t at) {
        line_ = Line{at, at, 0};
        fullWidth_ = 0;
        empty_ = true;
    }
    void add(Piece piece) {
        int content = runs_.width(piece.begin, piece.contentEnd);
        if (!empty_ && wrap_ > 0 && fullWidth_ + content > wrap_) {
            lines_.push_back(line_);
            start(piece.begin);
        }
        while (empty_ && wrap_ > 0 && content > wrap_ && piece.contentEnd - piece.begin > 1) {
            piece = cutToFit(piece);
            content = runs_.width(piece.begin, piece.contentEnd);
        }
        if (piece.contentEnd > piece.begin) {
            line_.end = piece.contentEnd;
            line_.width = fullWidth_ + content;
        }
        fullWidth_ += content + runs_.width(piece.contentEnd, piece.end);
        empty_ = false;
    }
    // Puts as many of the piece's first characters on a line of their own as fit (one at least,
    // and never all of them) and hands back the rest.
    Piece cutToFit(Piece piece) {
        std::size_t cut = piece.begin + 1;
        while (cut + 1 < piece.contentEnd && runs_.width(piece.begin, cut + 1) <= wrap_) ++cut;
        lines_.push_back(Line{piece.begin, cut, runs_.width(piece.begin, cut)});
        start(cut);
        return Piece{cut, piece.contentEnd, piece.end};
    }

    const Runs& runs_;
    int wrap_;
    std::vector<Line>& lines_;
    Line line_;
    int fullWidth_ = 0;  // the line's width with the spaces after its last piece
    bool empty_ = true;
};

std::vector<Line> breakLines(const Runs& runs, int wrapWidth) {
    std::vector<Line> lines;
    LineBreaker breaker(runs, wrapWidth, lines);
    const std::u32string& text = runs.text();
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            breaker.paragraph(begin, i);
            begin = i + 1;
        }
    }
    return lines;
}

// The text as it is laid out: tabs as spaces, other control characters left out.
std::u32string printable(std::u32string text) {
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c == U'\t') out.push_back(U' ');
        else if (c == U'\n' || c >= 0x20) out.push_back(c);
    }
    return out;
}

} // namespace

bool TextRasterizer::breaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||    // CJK radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||    // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

TextBlock TextRasterizer::render(const std::vector<TTF_Font*>& chain, std::string_view utf8, const TextLayout& layout) {
    TextBlock block;
    if (chain.empty()) return block;
    const Runs runs(chain, printable(decodeUtf8(utf8)));
    const std::vector<Line> lines = breakLines(runs, layout.wrapWidth);
    TTF_Font* primary = chain.front();
    const int ascent = TTF_FontAscent(primary);
    const int step = std::max(0, static_cast<int>(std::lround(TTF_FontLineSkip(primary) * layout.lineSpacing)));
    block.lines = static_cast<int>(lines.size());
    block.height = std::min(maxSide, TTF_FontHeight(primary) + (block.lines - 1) * step);
    for (const Line& line : lines) block.width = std::max(block.width, line.width);
    block.width = std::min(block.width, maxSide);
    if (block.width <= 0 || block.height <= 0) return block;

    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return block;
    // Transparent white: filtering at the glyphs' edges then never pulls in a dark fringe.
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    bool ink = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int top = static_cast<int>(i) * step;
        if (top >= block.height) break;
        int x = layout.align == LineAlign::Left     ? 0
                : layout.align == LineAlign::Center ? (block.width - line.width) / 2
                                                    : block.width - line.width;
        runs.forEachRun(line.begin, line.end, [&](TTF_Font* font, const std::string& text) {
            SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
            if (!glyphs) return;
            SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
            SDL_Rect at{x, top + ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs.get(), nullptr, surface.get(), &at);
            x += glyphs->w;
            ink = true;
        });
    }
    if (ink) block.surface = std::move(surface);
    return block;
}

std::u32string TextRasterizer::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t least = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, least = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < s.size() && j <= i + static_cast<std::size_t>(extra); ++j) {
            const auto cont = static_cast<unsigned char>(s[j]);
            if ((cont & 0xC0) != 0x80) break;
            c = (c << 6) | (cont & 0x3F);
        }
        if (j != i + 1 + static_cast<std::size_t>(extra) || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(kReplacement);
            i = std::max(j, i + 1);
            continue;
        }
        out.push_back(c);
        i = j;
    }
    return out;
}

std::string TextRasterizer::encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace desktop
