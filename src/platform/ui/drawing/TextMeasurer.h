#pragma once
#include <memory>
#include <string_view>

#include "platform/bundle/Font.h"

namespace engine {
class Engine;
}

namespace ui {

// How wide texts are and how high their lines, in pixels at a font's pixel size: what a text input
// needs to put its cursor under the glyphs and a layout to size a label. The front end that draws
// texts installs one that measures its own fonts; without one (a headless run), this base class
// estimates from the font size, so that layouts and cursors still behave the same way every run.
class TextMeasurer {
public:
    struct LineMetrics {
        float ascent = 0;    // from a line's top to its baseline
        float height = 0;    // of one line's glyphs
        float lineSkip = 0;  // from one line's top to the next one's
    };

    virtual ~TextMeasurer() = default;

    // The width of the code points drawn as one line in `font` (none: the front end's default).
    virtual float width(const std::shared_ptr<bundle::Font>& font, int pixelSize, std::u32string_view text);
    virtual LineMetrics metrics(const std::shared_ptr<bundle::Font>& font, int pixelSize);

    // The engine's measurer: the installed one, else the estimate.
    static TextMeasurer& of(engine::Engine& engine);
    // Installs a measurer for the engine (nullptr: the estimate again).
    static void install(engine::Engine& engine, std::shared_ptr<TextMeasurer> measurer);
};

} // namespace ui
