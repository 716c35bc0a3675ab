#include "platform/ui/Toolkit.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSource.h"
#include "platform/ui/drawing/TextMeasurer.h"
#include "platform/ui/events/InputLink.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/events/PointerRouter.h"
#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/textinput/Clipboard.h"

namespace ui {

Toolkit& Toolkit::install(engine::Engine& engine) { return engine.services().emplace<Toolkit>(engine); }

Toolkit& Toolkit::of(engine::Engine& engine) { return engine.services().get<Toolkit>(); }

Toolkit::Toolkit(engine::Engine& engine)
    : measurer_(std::make_shared<TextMeasurer>()),
      clipboard_(std::make_shared<Clipboard>()),
      layoutPass_(std::make_unique<LayoutPass>(engine)),
      canvasSource_(std::make_unique<CanvasSource>(engine)),
      pointerRouter_(std::make_unique<PointerRouter>(engine)),
      keyboardRouter_(std::make_unique<KeyboardRouter>(engine)),
      engine_(engine),
      inputLink_(std::make_unique<InputLink>(engine)) {
    render::Graphics& graphics = render::Graphics::of(engine);
    graphics.addWorldSource(*canvasSource_);
    graphics.setScreenSource(canvasSource_.get());
    // An engine that only makes templates (a content check) has no input to take.
    if (auto* service = engine_.services().find<input::InputService>()) service->setUiFeed(inputLink_.get());
}

Toolkit::~Toolkit() {
    // The input service was added before the toolkit and goes after it; so was the graphics.
    if (auto* service = engine_.services().find<input::InputService>()) service->setUiFeed(nullptr);
    if (auto* graphics = engine_.services().find<render::Graphics>()) {
        graphics->removeWorldSource(*canvasSource_);
        graphics->setScreenSource(nullptr);
    }
}

void Toolkit::setMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    measurer_ = measurer ? std::move(measurer) : std::make_shared<TextMeasurer>();
}

void Toolkit::setClipboard(std::shared_ptr<Clipboard> clipboard) {
    clipboard_ = clipboard ? std::move(clipboard) : std::make_shared<Clipboard>();
}

} // namespace ui
