#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {
class Engine;
}

namespace ui {

class Canvas;
class CanvasSource;
class Clipboard;
class InputLink;
class KeyboardRouter;
class LayoutPass;
class PointerRouter;
class TextMeasurer;

// What the UI toolkit keeps per engine: the layout pass, the canvases in the order they were
// made (and what the render layer's frame takes of them), the pointer and keyboard routers, the
// text measurer and the clipboard, and its link to the engine's input, through which the input
// service feeds the routers (when the engine has one). An engine service: the application adds it
// while it sets the engine up (after the input service, the tween runner, the bundle registries
// and render::Graphics, which it registers its canvases with), and it goes, in the reverse order
// of its parts, after the scene objects.
class Toolkit {
public:
    static Toolkit& install(engine::Engine& engine);
    // The engine's toolkit; throws engine::ServiceMissing before install.
    static Toolkit& of(engine::Engine& engine);

    // Throws engine::ServiceMissing when render::Graphics was not added before.
    explicit Toolkit(engine::Engine& engine);
    ~Toolkit();
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;

    LayoutPass& layoutPass() { return *layoutPass_; }
    PointerRouter& pointerRouter() { return *pointerRouter_; }
    KeyboardRouter& keyboardRouter() { return *keyboardRouter_; }
    // The canvases made in this engine, oldest first (destroyed ones read as null).
    std::vector<engine::Ref<Canvas>>& canvases() { return canvases_; }
    // The canvases as the render layer's frame and ray see them.
    CanvasSource& canvasSource() { return *canvasSource_; }

    // The front end's measurer once it installed one, else the estimate. Shared, so that a view
    // measuring with it keeps it while the front end goes.
    const std::shared_ptr<TextMeasurer>& measurer() const { return measurer_; }
    void setMeasurer(std::shared_ptr<TextMeasurer> measurer);
    // The system's clipboard once a front end installed it, else one of the engine's own.
    Clipboard& clipboard() { return *clipboard_; }
    void setClipboard(std::shared_ptr<Clipboard> clipboard);

private:
    std::shared_ptr<TextMeasurer> measurer_;
    std::shared_ptr<Clipboard> clipboard_;
    std::unique_ptr<LayoutPass> layoutPass_;
    std::vector<engine::Ref<Canvas>> canvases_;
    std::unique_ptr<CanvasSource> canvasSource_;
    std::unique_ptr<PointerRouter> pointerRouter_;
    std::unique_ptr<KeyboardRouter> keyboardRouter_;
    engine::Engine& engine_;
    std::unique_ptr<InputLink> inputLink_;
};

} // namespace ui
