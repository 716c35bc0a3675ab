/*
 * Gathers the draw items of the on-screen canvases into one list, canvas by canvas.
 */
#include "platform/ui/drawing/DrawList.h"

#include "platform/ui/Canvas.h"

namespace ui {

DrawList DrawList::ofScreen(engine::Engine& engine) {
    DrawList list;
    for (Canvas* c : Canvas::onScreen(engine)) c->appendDrawItems(list);
    return list;
}

} // namespace ui
