/*
 * Works out which part of a field's text fits its rectangle and converts between text positions
 * and places on the display. An update lays out the full text, picks a window of it around the
 * cursor, then lays out that window again as the shown text. The map fullIndexOf_ links the two,
 * giving the full-text index behind each shown boundary. Queries about places, marks and line
 * moves use what the last update stored, so one must have run before them. Layout is in pixels
 * measured down from the rectangle's top, and results leave in the display's local units.
 */
#include "platform/ui/textinput/TextInputView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/drawing/Utf8.h"

namespace ui {

namespace {

// How far into the rectangle's free room the block of lines sits: 0 at the left (top), 1 at the
// right (bottom); lines share the block's free room the same way.
float horizontalShare(TextAlign a) {
    if (a == TextAlign::Top || a == TextAlign::Center || a == TextAlign::Bottom) return 0.5f;
    if (a == TextAlign::TopRight || a == TextAlign::Right || a == TextAlign::BottomRight) return 1;
    return 0;
}

float verticalShare(TextAlign a) {
    if (a == TextAlign::Left || a == TextAlign::Center || a == TextAlign::Right) return 0.5f;
    if (a == TextAlign::BottomLeft || a == TextAlign::Bottom || a == TextAlign::BottomRight) return 1;
    return 0;
}

// Whether `index` sits at the start of the line after `i` rather than at the end of line i: where
// a line wraps, both name the same boundary, and the cursor goes to the next line.
bool belongsToNext(const std::vector<TextLine>& lines, std::size_t i, std::size_t index) {
    return index == lines[i].stop && i + 1 < lines.size() && lines[i + 1].begin == index;
}

// Finds the first line whose stop reaches the index, passing a wrapped end on to the next line. An
// index beyond the text gives the last line, and an empty list gives 0, so callers that then read
// the line must know there is one.
std::size_t lineHolding(const std::vector<TextLine>& lines, std::size_t index) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (index <= lines[i].stop && !belongsToNext(lines, i, index)) return i;
    }
    return lines.empty() ? 0 : lines.size() - 1;
}

// The last boundary of a line that the cursor shows on it.
std::size_t lastOnLine(const std::vector<TextLine>& lines, std::size_t i) {
    const TextLine& l = lines[i];
    if (!belongsToNext(lines, i, l.stop)) return l.stop;
    // At a wrap the stop shows on the next line, so the cursor needs an earlier boundary: the
    // line's end if that lies before the stop, else one character back. A line with begin 3 and
    // both end and stop 6 gives 5.
    return l.end < l.stop ? l.end : std::max(l.begin, l.stop - 1);
}

} // namespace

// Measures in pixels at the current pixel size, so measurer_ and pixelSize_ must be set first. An
// empty or reversed range is 0 wide and never reaches the measurer.
float TextInputView::widthOf(const std::u32string& text, std::size_t begin, std::size_t end) const {
    if (end <= begin) return 0;
    return measurer_->width(src_.font, pixelSize_, std::u32string_view(text).substr(begin, end - begin));
}

void TextInputView::update(const Source& source, std::shared_ptr<TextMeasurer> measurer) {
    src_ = source;
    measurer_ = std::move(measurer);
    // The scale, pixel size, metrics, step and wrap width are set in this order because the line
    // breaking below measures with them. A font size of 14 at scale 1.5 is measured at 21 pixels;
    // a scale of 0 or less counts as 1.
    const float scale = src_.pixelScale > 0 ? src_.pixelScale : 1;
    pixelSize_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(src_.fontSize) * scale)));
    metrics_ = measurer_->metrics(src_.font, pixelSize_);
    // The front end lays lines out in whole pixels.
    step_ = std::max(0.0f, std::round(metrics_.lineSkip * src_.lineSpacing));
    // The floor of 1 keeps a collapsed rectangle from passing a width of 0 to the line breaker,
    // which is what the single-line branch passes on purpose.
    wrap_ = std::max(1.0f, std::round(src_.rect.width * scale));
    const auto width = [this](std::size_t b, std::size_t e) { return widthOf(src_.text, b, e); };
    if (src_.multiLine) {
        fullLines_ = TextLines::breakLines(src_.text, wrap_, width);
        const float room = src_.rect.height * scale - std::round(metrics_.height);
        visibleLines_ = step_ > 0 && room > 0 ? 1 + static_cast<std::size_t>(std::floor(room / step_)) : 1;
        chooseLines();
    } else {
        fullLines_ = TextLines::breakLines(src_.text, 0, width);
        visibleLines_ = 1;
        chooseSingleLine();
    }
    placeShown();
}

void TextInputView::chooseSingleLine() {
    const std::size_t n = src_.text.size();
    // A field that does not edit shows its start.
    const std::size_t cursor = src_.editing ? std::min(src_.cursor, n) : 0;
    // firstChar_ carries over from the last update, so while editing the window moves only when
    // the cursor or the free room demands it.
    const std::size_t first = firstShown(src_.editing ? std::min(firstChar_, n) : 0, cursor);
    const std::size_t last = lastShown(first);
    firstChar_ = first;
    shownText_ = src_.text.substr(first, last - first);
    // One entry more than there are shown characters, so the boundary after the last one maps too:
    // three characters shown from index 5 give 5, 6, 7, 8.
    fullIndexOf_.resize(shownText_.size() + 1);
    for (std::size_t i = 0; i < fullIndexOf_.size(); ++i) fullIndexOf_[i] = first + i;
}

bool TextInputView::fits(std::size_t begin, std::size_t end) const { return widthOf(src_.text, begin, end) <= wrap_; }

std::size_t TextInputView::firstShown(std::size_t first, std::size_t cursor) const {
    const std::size_t n = src_.text.size();
    // The cursor shows: the window starts no later than it, and late enough that it fits.
    first = std::min(first, cursor);
    // With ten characters of 10 pixels, a wrap width of 50, first 0 and the cursor at 8, the
    // window moves to 3, the earliest start from which the cursor still fits.
    if (!fits(first, cursor)) first = firstFitting(first, cursor, cursor);
    // No room is left empty at the end while characters before the window would fit in it.
    if (fits(first, n)) first = firstFitting(0, first, n);
    return first;
}

// Binary search for the smallest start in [lo, hi] from which the text up to `end` fits. It relies
// on the width not growing as the start moves right, and returns hi untested when no earlier start
// fits.
std::size_t TextInputView::firstFitting(std::size_t lo, std::size_t hi, std::size_t end) const {
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        fits(mid, end) ? hi = mid : lo = mid + 1;
    }
    return lo;
}

std::size_t TextInputView::lastShown(std::size_t first) const {
    std::size_t lo = first, hi = src_.text.size();  // the last end that fits
    while (lo < hi) {
        // The midpoint rounds up because lo = mid must make progress; rounded down, a range of two
        // neighbours would loop forever. If not even one character fits, the result is `first` and
        // the window is empty.
        const std::size_t mid = hi - (hi - lo) / 2;
        fits(first, mid) ? lo = mid : hi = mid - 1;
    }
    // A range within the width may still be split by the line breaker, and placeShown breaks the
    // shown text again, so characters are dropped until it stays on one line.
    std::size_t last = lo;
    while (last > first && !breaksAsOneLine(first, last)) --last;
    return last;
}

bool TextInputView::breaksAsOneLine(std::size_t begin, std::size_t end) const {
    // The range is copied so that the indices the breaker hands to the width function count from
    // its own start.
    const std::u32string part = src_.text.substr(begin, end - begin);
    const auto width = [&](std::size_t b, std::size_t e) { return widthOf(part, b, e); };
    return TextLines::breakLines(part, wrap_, width).size() <= 1;
}

void TextInputView::chooseLines() {
    const std::size_t count = visibleLines_;
    const std::size_t lines = fullLines_.size();
    const std::size_t cursorLine = src_.editing ? lineOfFull(src_.cursor) : 0;
    if (!src_.editing) firstLine_ = 0;
    if (cursorLine < firstLine_) firstLine_ = cursorLine;
    if (cursorLine >= firstLine_ + count) firstLine_ = cursorLine + 1 - count;
    // After lines are removed, the window moves back up rather than leaving room empty below the
    // last line.
    firstLine_ = std::min(firstLine_, lines > count ? lines - count : 0);
    shownText_.clear();
    fullIndexOf_.clear();
    const std::size_t end = std::min(lines, firstLine_ + count);
    for (std::size_t i = firstLine_; i < end; ++i) {
        const TextLine& l = fullLines_[i];
        // Each full line is closed by a line break in the shown text, even where the full text
        // merely wraps. "abcdef" wrapped after "abc" shows as "abc", a break and "def", with the
        // map 0 1 2 3 3 4 5 6; index 3 appears twice, for the end of one line and the start of the
        // next.
        if (i > firstLine_) {
            shownText_.push_back(U'\n');
            fullIndexOf_.push_back(fullLines_[i - 1].stop);
        }
        for (std::size_t c = l.begin; c < l.stop; ++c) {
            shownText_.push_back(src_.text[c]);
            fullIndexOf_.push_back(c);
        }
    }
    fullIndexOf_.push_back(end > firstLine_ ? fullLines_[end - 1].stop : 0);
}

void TextInputView::placeShown() {
    shownUtf8_ = Utf8::encode(shownText_);
    shownLines_ = TextLines::breakLines(shownText_, wrap_,
                                        [this](std::size_t b, std::size_t e) { return widthOf(shownText_, b, e); });
    blockWidth_ = 0;
    for (const TextLine& l : shownLines_) blockWidth_ = std::max(blockWidth_, l.width);
    blockHeight_ = std::round(metrics_.height) + static_cast<float>(shownLines_.size() - 1) * step_;
    const float scale = src_.pixelScale > 0 ? src_.pixelScale : 1;
    // The free room is shared out by alignment: a block 80 wide centred in 200 pixels starts at
    // 60. A block larger than the rectangle gives a negative origin unless it is aligned to the
    // left or top.
    originX_ = (src_.rect.width * scale - blockWidth_) * horizontalShare(src_.alignment);
    originY_ = (src_.rect.height * scale - blockHeight_) * verticalShare(src_.alignment);
}

// ---- places ----

std::size_t TextInputView::lineOfFull(std::size_t index) const { return lineHolding(fullLines_, index); }

// Inverse of fullIndexOf_, found by binary search, so the map must stay in rising order. In the
// map 0 1 2 3 3 4 5 6, index 3 gives place 4, the start of the second line. An index before the
// window gives 0 and one past it the last place, which clips selections to what shows.
std::size_t TextInputView::shownIndexOf(std::size_t index) const {
    if (fullIndexOf_.empty()) return 0;
    // The map rises; a boundary named twice (a wrapped line's end and the next line's start) is
    // shown at the later place.
    const auto after = std::upper_bound(fullIndexOf_.begin(), fullIndexOf_.end(), index);
    if (after != fullIndexOf_.begin() && *(after - 1) == index)
        return static_cast<std::size_t>(after - 1 - fullIndexOf_.begin());
    if (after == fullIndexOf_.end()) return fullIndexOf_.size() - 1;
    return static_cast<std::size_t>(after - fullIndexOf_.begin());
}

std::size_t TextInputView::shownLineOf(std::size_t shownIndex) const { return lineHolding(shownLines_, shownIndex); }

float TextInputView::xOf(std::size_t shownIndex) const { return xOnLine(shownLineOf(shownIndex), shownIndex); }

float TextInputView::xOnLine(std::size_t line, std::size_t shownIndex) const {
    const TextLine& l = shownLines_[line];
    const float room = blockWidth_ - l.width;
    const float share = horizontalShare(src_.alignment);
    const float offset = share == 0 ? 0 : share == 1 ? room : std::floor(room / 2);
    return originX_ + offset + widthOf(shownText_, l.begin, std::max(l.begin, shownIndex));
}

float TextInputView::topOf(std::size_t line) const { return originY_ + static_cast<float>(line) * step_; }

// Turns a pixel box measured down from the top into local units, where y rises and a rectangle is
// placed by its bottom edge. At scale 2 with yMax 50, a box at top 20 and height 30 has its upper
// edge at 40 and gets y 25 and height 15.
engine::Rect TextInputView::localBox(float left, float top, float width, float height) const {
    const float scale = src_.pixelScale > 0 ? src_.pixelScale : 1;
    const float x = src_.rect.x + left / scale;
    const float yTop = src_.rect.yMax() - top / scale;
    return {x, yTop - height / scale, width / scale, height / scale};
}

engine::Rect TextInputView::cursorRect(float width) const {
    const std::size_t s = shownIndexOf(src_.cursor);
    const float scale = src_.pixelScale > 0 ? src_.pixelScale : 1;
    // The width comes in canvas units and is scaled up here because localBox divides it again.
    return localBox(xOf(s), topOf(shownLineOf(s)), width * scale, std::round(metrics_.height));
}

std::vector<TextMark> TextInputView::marks(const Colors& colors, bool withCursor) const {
    std::vector<TextMark> out;
    const float lineHeight = std::round(metrics_.height);
    // Boxes over [begin, end) of the displayed text, one per shown line it touches.
    const auto boxes = [&](std::size_t begin, std::size_t end, float top, float height, engine::Color color,
                           bool over) {
        if (begin >= end) return;
        const std::size_t from = shownIndexOf(begin);
        std::size_t to = shownIndexOf(end);
        if (to > 0 && fullIndexOf_[to - 1] == end) --to;  // an end at a wrap closes the earlier line
        for (std::size_t i = 0; i < shownLines_.size(); ++i) {
            const TextLine& l = shownLines_[i];
            const std::size_t a = std::max(from, l.begin);
            const std::size_t b = std::min(to, l.stop);
            // Skips lines the range does not touch; a range wholly outside the window has both
            // ends clipped to the same place and leaves no box.
            if (a >= b) continue;
            const float left = xOnLine(i, a);
            const float right = xOnLine(i, b);
            out.push_back({localBox(left, topOf(i) + top, std::max(0.0f, right - left), height), color, over});
        }
    };
    if (src_.selectionBegin < src_.selectionEnd) {
        boxes(src_.selectionBegin, src_.selectionEnd, 0, lineHeight, colors.selection, false);
    }
    if (src_.markBegin < src_.markEnd) {
        // The underline grows with the font, 2 pixels at size 32, but never drops below one pixel.
        const float thickness = std::max(1.0f, std::round(static_cast<float>(pixelSize_) / 16));
        boxes(src_.markBegin, src_.markEnd, lineHeight - thickness, thickness, colors.underline, true);
    }
    if (withCursor) out.push_back({cursorRect(colors.cursorWidth), colors.cursor, true});
    return out;
}

// Callers make sure there is a shown line first, since the last line's number is taken from the
// count. A point above the block gives the first line and one below it the last. x stays relative
// to the rectangle because xOnLine already includes originX_.
TextInputView::PointOnLine TextInputView::pointOnLine(engine::Vector2 local) const {
    const float scale = src_.pixelScale > 0 ? src_.pixelScale : 1;
    const float x = (local.x - src_.rect.x) * scale;
    const float y = (src_.rect.yMax() - local.y) * scale - originY_;
    std::size_t line = 0;
    if (step_ > 0 && y > 0) line = std::min(shownLines_.size() - 1, static_cast<std::size_t>(std::floor(y / step_)));
    return {line, x};
}

// Finds the boundary nearest the point, for placing a cursor. With 10-pixel characters starting at
// 0, x 17 is nearest to boundary 2 at 20; halfway between two, the earlier one wins.
std::size_t TextInputView::indexAt(engine::Vector2 local) const {
    if (shownLines_.empty() || fullIndexOf_.empty()) return 0;
    const auto [line, x] = pointOnLine(local);
    const TextLine& l = shownLines_[line];
    const std::size_t last = lastOnLine(shownLines_, line);
    std::size_t best = l.begin;
    float bestDistance = std::fabs(xOnLine(line, l.begin) - x);
    for (std::size_t s = l.begin + 1; s <= last; ++s) {
        const float d = std::fabs(xOnLine(line, s) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return fullIndexOf_[std::min(best, fullIndexOf_.size() - 1)];
}

// Finds the character under the point rather than the nearest boundary: in the same 10-pixel text,
// x 17 gives character 1, which spans 10 to 20, where indexAt gives 2.
std::size_t TextInputView::characterAt(engine::Vector2 local) const {
    if (shownLines_.empty() || fullIndexOf_.empty()) return 0;
    const auto [line, x] = pointOnLine(local);
    const TextLine& l = shownLines_[line];
    const std::size_t last = lastOnLine(shownLines_, line);
    // The last character that begins at or left of the point; an empty line gives its start.
    std::size_t at = l.begin;
    for (std::size_t s = l.begin + 1; s < last; ++s) {
        if (xOnLine(line, s) <= x) at = s;
    }
    return fullIndexOf_[std::min(at, fullIndexOf_.size() - 1)];
}

// Works on the full lines, so it can go beyond the window. A move above the first line goes to the
// start of the text and one below the last to its end. Otherwise it picks the boundary whose
// distance from its line's start is closest to that of `index`; alignment plays no part.
std::size_t TextInputView::lineMove(std::size_t index, int lines) const {
    if (fullLines_.empty()) return index;
    const std::size_t from = lineOfFull(index);
    // Signed, so that moving up from the first lines gives a negative target instead of wrapping
    // round.
    const long target = static_cast<long>(from) + lines;
    if (target < 0) return 0;
    if (target >= static_cast<long>(fullLines_.size())) return src_.text.size();
    const TextLine& here = fullLines_[from];
    const float x = widthOf(src_.text, here.begin, index);
    const auto t = static_cast<std::size_t>(target);
    const TextLine& there = fullLines_[t];
    const std::size_t last = lastOnLine(fullLines_, t);
    std::size_t best = there.begin;
    float bestDistance = x;
    for (std::size_t s = there.begin + 1; s <= last; ++s) {
        const float d = std::fabs(widthOf(src_.text, there.begin, s) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

std::size_t TextInputView::lineStart(std::size_t index) const {
    return fullLines_.empty() ? 0 : fullLines_[lineOfFull(index)].begin;
}

std::size_t TextInputView::lineEnd(std::size_t index) const {
    // At a wrap this stops short of the line's stop, which would show on the next line, so asking
    // again from the result stays on the same line.
    return fullLines_.empty() ? src_.text.size() : lastOnLine(fullLines_, lineOfFull(index));
}

} // namespace ui
