#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Rect.h"

#include "platform/bundle/Font.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/drawing/TextAlign.h"

namespace ui {

// A rectangle drawn with a text, in the local space of the text's rectangle: a selection under the
// glyphs, a cursor or an input method's underline over them.
struct TextMark {
    engine::Rect rect;
    engine::Color color;
    bool overText = true;
};

// A text laid out in the object's rectangle. The toolkit keeps what is to be shown; the front end
// rasterises it with the font (or its default font when there is none).
class Text : public Drawable {
public:
    Text() { setColor({0.2f, 0.2f, 0.2f, 1}); }
    std::string typeName() const override { return "Text"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::shared_ptr<bundle::Font>& font() const { return font_; }
    void setFont(std::shared_ptr<bundle::Font> font);
    // The largest font size: far larger ones do not open in a font (or would need glyph pictures
    // of gigabytes).
    static constexpr int maxFontSize = 1000;
    // In canvas units, from 1 to maxFontSize; a larger size is drawn at maxFontSize, with a warning
    // naming the object.
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign a) { alignment_ = a; }
    // Distance of the lines, in multiples of the font's line height.
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing);

    // What a text input draws with the text (none by default).
    const std::vector<TextMark>& marks() const { return marks_; }
    void setMarks(std::vector<TextMark> marks) { marks_ = std::move(marks); }

    void addDrawItems(const PlacedDrawable& placed, render::DrawList& out) const override;

private:
    void addMarks(const PlacedDrawable& placed, render::DrawList& out, bool overText) const;

    std::vector<TextMark> marks_;
    std::string text_;
    std::shared_ptr<bundle::Font> font_;
    int fontSize_ = 14;
    TextAlign alignment_ = TextAlign::TopLeft;
    float lineSpacing_ = 1;
};

} // namespace ui
