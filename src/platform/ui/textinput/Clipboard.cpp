/*
 * Reaches the clipboard through the engine's Toolkit, which holds it, so no state is kept here.
 */
#include "platform/ui/textinput/Clipboard.h"

#include "platform/ui/Toolkit.h"

namespace ui {

Clipboard& Clipboard::of(engine::Engine& engine) { return Toolkit::of(engine).clipboard(); }

void Clipboard::install(engine::Engine& engine, std::shared_ptr<Clipboard> clipboard) {
    Toolkit::of(engine).setClipboard(std::move(clipboard));
}

} // namespace ui
