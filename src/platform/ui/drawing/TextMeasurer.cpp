#include "platform/ui/drawing/TextMeasurer.h"

#include <cmath>

#include "platform/ui/Toolkit.h"
#include "platform/ui/drawing/TextLines.h"

namespace ui {

// The estimate, in whole pixels as a font's glyphs advance: CJK and full-width characters a whole
// em, spaces 0.3 em, the rest 0.6 em; lines as high as a common sans-serif font's.
float TextMeasurer::width(const std::shared_ptr<bundle::Font>&, int pixelSize, std::u32string_view text) {
    const auto px = static_cast<float>(pixelSize);
    const float wide = px, space = std::round(0.3f * px), other = std::round(0.6f * px);
    float total = 0;
    for (char32_t c : text) total += TextLines::breaksAround(c) ? wide : c == U' ' ? space : other;
    return total;
}

TextMeasurer::LineMetrics TextMeasurer::metrics(const std::shared_ptr<bundle::Font>&, int pixelSize) {
    const auto px = static_cast<float>(pixelSize);
    return {std::round(0.93f * px), std::round(1.17f * px), std::round(1.17f * px)};
}

TextMeasurer& TextMeasurer::of(engine::Engine& engine) { return *Toolkit::of(engine).measurer(); }

void TextMeasurer::install(engine::Engine& engine, std::shared_ptr<TextMeasurer> measurer) {
    Toolkit::of(engine).setMeasurer(std::move(measurer));
}

} // namespace ui
