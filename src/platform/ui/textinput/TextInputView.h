#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/Font.h"
#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/drawing/TextAlign.h"
#include "platform/ui/drawing/TextLines.h"
#include "platform/ui/drawing/TextMeasurer.h"

namespace ui {

// What a text input shows in its text's rectangle and where each character of it lies: the part of
// the text that fits (one line scrolled sideways to the cursor, or the lines around the cursor),
// and the rectangles of the cursor, the selection and an input method's composition. Characters
// count in code points of the text as displayed (masked, with the composition in it).
//
// Places come out as the front end draws the text: the shown part breaks into lines as
// TextLines breaks it, at the pixel size of the font on the screen, and the block of lines sits in
// the rectangle by the text's alignment. The view keeps the measurer it was laid out with, so that
// the places it hands out later agree with what is shown, and so that a front end that goes (and
// takes its measurer out of the toolkit) leaves nothing behind that points at it.
class TextInputView {
public:
    // What the view is made from.
    struct Source {
        std::u32string text;        // as displayed
        std::size_t cursor = 0;     // where the cursor stands
        std::size_t selectionBegin = 0, selectionEnd = 0;
        std::size_t markBegin = 0, markEnd = 0;  // the composition, underlined
        bool multiLine = false;
        bool editing = false;       // scrolled to the cursor; otherwise shown from the start
        // The text component's settings and rectangle.
        std::shared_ptr<bundle::Font> font;
        int fontSize = 14;
        TextAlign alignment = TextAlign::TopLeft;
        float lineSpacing = 1;
        engine::Rect rect;          // local space
        float pixelScale = 1;       // screen pixels per local unit
    };
    struct Colors {
        engine::Color cursor;
        engine::Color selection;
        engine::Color underline;
        float cursorWidth = 2;       // local units
    };

    // Lays the source out, scrolled from where the last view stood so that the cursor shows.
    void update(const Source& source, std::shared_ptr<TextMeasurer> measurer);
    void reset() { firstChar_ = firstLine_ = 0; }

    const std::string& shown() const { return shownUtf8_; }
    // The selection, the composition's underline and, when `withCursor`, the cursor.
    std::vector<TextMark> marks(const Colors& colors, bool withCursor) const;
    // The character boundary nearest to a local point (in the displayed text's code points).
    std::size_t indexAt(engine::Vector2 local) const;
    // The character under a local point: the last one of its line that begins at or left of it.
    std::size_t characterAt(engine::Vector2 local) const;
    // The cursor's rectangle in local space.
    engine::Rect cursorRect(float width) const;
    // In the whole displayed text's lines: the boundary one line up or down from `index` (multi-line
    // texts), the start and end of its line.
    std::size_t lineMove(std::size_t index, int lines) const;
    std::size_t lineStart(std::size_t index) const;
    std::size_t lineEnd(std::size_t index) const;
    // Lines that fit the rectangle at once (1 for a single-line text).
    std::size_t visibleLines() const { return visibleLines_; }
    // What the view was last laid out with (none before the first update).
    const std::shared_ptr<TextMeasurer>& measurer() const { return measurer_; }

private:
    // The shown line under a point of the field, and the point's x in pixels along that line.
    struct PointOnLine {
        std::size_t line;
        float x;
    };
    PointOnLine pointOnLine(engine::Vector2 local) const;
    float widthOf(const std::u32string& text, std::size_t begin, std::size_t end) const;
    void chooseSingleLine();
    bool fits(std::size_t begin, std::size_t end) const;
    // The first character a single line shows: no later than the cursor and late enough that it
    // fits, and early enough that no room is left empty at the end.
    std::size_t firstShown(std::size_t first, std::size_t cursor) const;
    // The earliest begin in [lo, hi] from which [begin, end) fits; [hi, end) does.
    std::size_t firstFitting(std::size_t lo, std::size_t hi, std::size_t end) const;
    // The end of what a single line shows from `first`: as far as fits, and one line as the front
    // end breaks the shown part.
    std::size_t lastShown(std::size_t first) const;
    bool breaksAsOneLine(std::size_t begin, std::size_t end) const;
    void chooseLines();
    void placeShown();
    std::size_t shownIndexOf(std::size_t index) const;
    std::size_t shownLineOf(std::size_t shownIndex) const;
    float xOf(std::size_t shownIndex) const;  // pixels from the rectangle's left edge
    float xOnLine(std::size_t line, std::size_t shownIndex) const;
    float topOf(std::size_t line) const;      // pixels down from the rectangle's top edge
    std::size_t lineOfFull(std::size_t index) const;
    engine::Rect localBox(float left, float top, float width, float height) const;

    Source src_;
    std::shared_ptr<TextMeasurer> measurer_;
    int pixelSize_ = 14;
    TextMeasurer::LineMetrics metrics_;
    float step_ = 0;       // pixels from one line's top to the next one's
    float wrap_ = 0;       // pixels
    std::vector<TextLine> fullLines_;  // of the whole text (multi-line), or its one line
    std::size_t visibleLines_ = 1;
    std::size_t firstChar_ = 0;   // single line: the first character shown
    std::size_t firstLine_ = 0;   // multi-line: the first line shown
    std::u32string shownText_;
    std::string shownUtf8_;
    std::vector<std::size_t> fullIndexOf_;  // of each shown character and the end
    std::vector<TextLine> shownLines_;
    float blockWidth_ = 0, blockHeight_ = 0;
    float originX_ = 0, originY_ = 0;  // the block's upper-left corner, in pixels from the rectangle's
};

} // namespace ui
