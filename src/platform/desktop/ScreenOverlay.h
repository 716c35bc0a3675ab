#pragma once
#include <string>

#include "platform/engine/Color.h"
#include "platform/render/DrawList.h"

namespace desktop {

// Something the front end shows over the game: a developer's panel (an error, a graph of frame
// times), drawn after every canvas, into the window and into screenshots alike. Positions here are
// pixels from the screen's top-left corner, y down, as in a screenshot.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // Appends what it shows now (nothing when hidden) for a screen of this size.
    virtual void addTo(render::DrawList& list, int screenWidth, int screenHeight) const = 0;

protected:
    // A plain rectangle.
    static void addBox(render::DrawList& list, float x, float y, float width, float height, engine::Color color,
                       int screenHeight);
    // A text laid out in its rectangle from the top-left, in the front end's default font.
    static void addText(render::DrawList& list, const std::string& text, float x, float y, float width, float height,
                        int fontSize, engine::Color color, int screenHeight);
};

} // namespace desktop
