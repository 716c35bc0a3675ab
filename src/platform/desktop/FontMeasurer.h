#pragma once
#include "platform/ui/drawing/TextMeasurer.h"

namespace desktop {

class FontLibrary;

// Measures texts with the fonts the painter draws them in (the same chain of a text's own font,
// the default and the fallback font, the same runs), so that a text input's cursor stands under
// the glyphs drawn and a layout sizes labels to them.
class FontMeasurer : public ui::TextMeasurer {
public:
    explicit FontMeasurer(FontLibrary& fonts) : fonts_(fonts) {}

    float width(const std::shared_ptr<bundle::Font>& font, int pixelSize, std::u32string_view text) override;
    LineMetrics metrics(const std::shared_ptr<bundle::Font>& font, int pixelSize) override;

private:
    FontLibrary& fonts_;
};

} // namespace desktop
