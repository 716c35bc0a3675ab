#include "platform/ui/textinput/Clipboard.h"

#include "platform/engine/Engine.h"

namespace ui {

namespace {
struct ClipboardSlot {
    std::shared_ptr<Clipboard> installed;
    Clipboard own;
};
} // namespace

Clipboard& Clipboard::of(engine::Engine& engine) {
    auto slot = engine.obtainService<ClipboardSlot>();
    return slot->installed ? *slot->installed : slot->own;
}

void Clipboard::install(engine::Engine& engine, std::shared_ptr<Clipboard> clipboard) {
    engine.obtainService<ClipboardSlot>()->installed = std::move(clipboard);
}

} // namespace ui
