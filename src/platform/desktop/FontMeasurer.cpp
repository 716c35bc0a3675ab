/*
 * Both measurements ask the font library for the chain of fonts at this pixel size, and both fall
 * back to the base class when that chain is empty, so a text's width and its line metrics come
 * from the same source.
 */
#include "platform/desktop/FontMeasurer.h"

#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/TextRasterizer.h"

namespace desktop {

float FontMeasurer::width(const std::shared_ptr<bundle::Font>& font, int pixelSize, std::u32string_view text) {
    const auto chain = fonts_->chain(font, pixelSize);
    if (chain.empty()) return TextMeasurer::width(font, pixelSize, text);
    return static_cast<float>(TextRasterizer::width(chain, text));
}

ui::TextMeasurer::LineMetrics FontMeasurer::metrics(const std::shared_ptr<bundle::Font>& font, int pixelSize) {
    const auto chain = fonts_->chain(font, pixelSize);
    // This exit has to come before front(), which is undefined on an empty chain.
    if (chain.empty()) return TextMeasurer::metrics(font, pixelSize);
    // Lines take the first font's metrics, as TextRasterizer lays them out.
    TTF_Font* primary = chain.front();
    return {static_cast<float>(TTF_FontAscent(primary)), static_cast<float>(TTF_FontHeight(primary)),
            static_cast<float>(TTF_FontLineSkip(primary))};
}

} // namespace desktop
