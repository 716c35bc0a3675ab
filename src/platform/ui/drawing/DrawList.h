#pragma once
#include "platform/render/DrawList.h"
#include "platform/ui/drawing/TextAlign.h"

namespace engine {
class Engine;
}

namespace ui {

// The toolkit draws into the render layer's lists (render/DrawList.h): screen pixels with the
// origin at the lower-left corner and y up.
using QuadItem = render::QuadItem;
using TextItem = render::TextItem;
using DrawItem = render::DrawItem;

struct DrawList : render::DrawList {
    // Every screen-space canvas, in their drawing order (sort order, then scene order).
    static DrawList ofScreen(engine::Engine& engine);
};

} // namespace ui
