#include "platform/ui/drawing/TextLines.h"

namespace ui {

namespace {

// A stretch of text after which a line may break: its characters, then the spaces after them.
struct Piece {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;
};

std::vector<Piece> piecesOf(std::u32string_view text, std::size_t begin, std::size_t end) {
    std::vector<Piece> pieces;
    for (std::size_t i = begin; i < end;) {
        const std::size_t start = i;
        if (TextLines::breaksAround(text[i])) {
            ++i;
        } else {
            while (i < end && !TextLines::isSpace(text[i]) && !TextLines::breaksAround(text[i])) ++i;
        }
        const std::size_t contentEnd = i;
        while (i < end && TextLines::isSpace(text[i])) ++i;
        pieces.push_back({start, contentEnd, i});
    }
    return pieces;
}

// Fills lines greedily: a piece that does not fit goes to the next line, and one wider than a whole
// line is cut between characters.
class LineBreaker {
public:
    LineBreaker(std::u32string_view text, float wrapWidth, const TextLines::Width& width, std::vector<TextLine>& lines)
        : text_(text), wrap_(wrapWidth), width_(width), lines_(lines) {}

    void paragraph(std::size_t begin, std::size_t end) {
        start(begin);
        for (Piece piece : piecesOf(text_, begin, end)) add(piece);
        line_.stop = end;
        lines_.push_back(line_);
    }

private:
    void start(std::size_t at) {
        line_ = TextLine{at, at, at, 0};
        fullWidth_ = 0;
        empty_ = true;
    }
    void add(Piece piece) {
        float content = width_(piece.begin, piece.contentEnd);
        if (!empty_ && wrap_ > 0 && fullWidth_ + content > wrap_) {
            line_.stop = piece.begin;
            lines_.push_back(line_);
            start(piece.begin);
        }
        while (empty_ && wrap_ > 0 && content > wrap_ && piece.contentEnd - piece.begin > 1) {
            piece = cutToFit(piece);
            content = width_(piece.begin, piece.contentEnd);
        }
        if (piece.contentEnd > piece.begin) {
            line_.end = piece.contentEnd;
            line_.width = fullWidth_ + content;
        }
        fullWidth_ += content + width_(piece.contentEnd, piece.end);
        empty_ = false;
    }
    // Puts as many of the piece's first characters on a line of their own as fit (one at least,
    // and never all of them) and hands back the rest.
    Piece cutToFit(Piece piece) {
        std::size_t cut = piece.begin + 1;
        while (cut + 1 < piece.contentEnd && width_(piece.begin, cut + 1) <= wrap_) ++cut;
        lines_.push_back(TextLine{piece.begin, cut, cut, width_(piece.begin, cut)});
        start(cut);
        return Piece{cut, piece.contentEnd, piece.end};
    }

    std::u32string_view text_;
    float wrap_;
    const TextLines::Width& width_;
    std::vector<TextLine>& lines_;
    TextLine line_;
    float fullWidth_ = 0;  // the line's width with the spaces after its last piece
    bool empty_ = true;
};

} // namespace

bool TextLines::breaksAround(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||    // CJK radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||    // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

std::vector<TextLine> TextLines::breakLines(std::u32string_view text, float wrapWidth, const Width& width) {
    std::vector<TextLine> lines;
    LineBreaker breaker(text, wrapWidth, width, lines);
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            breaker.paragraph(begin, i);
            begin = i + 1;
        }
    }
    return lines;
}

} // namespace ui
