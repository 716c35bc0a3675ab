#pragma once
#include <memory>

#include "platform/ui/drawing/TextMeasurer.h"

namespace desktop {

class FontLibrary;

// Measures texts with the fonts the painter draws them in (the same chain of a text's own font,
// the default and the fallback font, the same runs), so that a text input's cursor stands under
// the glyphs drawn and a layout sizes labels to them. It shares the fonts with the front end, so
// that a text input still measuring with it after the front end went finds them open.
class FontMeasurer : public ui::TextMeasurer {
public:
    explicit FontMeasurer(std::shared_ptr<FontLibrary> fonts) : fonts_(std::move(fonts)) {}

    float width(const std::shared_ptr<bundle::Font>& font, int pixelSize, std::u32string_view text) override;
    LineMetrics metrics(const std::shared_ptr<bundle::Font>& font, int pixelSize) override;

private:
    std::shared_ptr<FontLibrary> fonts_;
};

} // namespace desktop
