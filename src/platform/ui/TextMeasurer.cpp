#include "platform/ui/TextMeasurer.h"

#include "platform/engine/Engine.h"
#include "platform/ui/TextLines.h"

namespace ui {

// The estimate: CJK and full-width characters a whole em, spaces a quarter, the rest a little more
// than half; lines as high as a common sans-serif font's.
float TextMeasurer::width(const std::shared_ptr<bundle::Font>&, int pixelSize, std::u32string_view text) {
    float ems = 0;
    for (char32_t c : text) ems += TextLines::breaksAround(c) ? 1.0f : c == U' ' ? 0.3f : 0.6f;
    return ems * static_cast<float>(pixelSize);
}

TextMeasurer::LineMetrics TextMeasurer::metrics(const std::shared_ptr<bundle::Font>&, int pixelSize) {
    const auto px = static_cast<float>(pixelSize);
    return {0.93f * px, 1.17f * px, 1.17f * px};
}

namespace {
// The engine's slot for an installed measurer.
struct MeasurerSlot {
    std::shared_ptr<TextMeasurer> installed;
    TextMeasurer estimate;
};
} // namespace

TextMeasurer& TextMeasurer::of(engine::Engine& engine) {
    auto slot = engine.obtainService<MeasurerSlot>();
    return slot->installed ? *slot->installed : slot->estimate;
}

void TextMeasurer::install(engine::Engine& engine, std::shared_ptr<TextMeasurer> measurer) {
    engine.obtainService<MeasurerSlot>()->installed = std::move(measurer);
}

} // namespace ui
