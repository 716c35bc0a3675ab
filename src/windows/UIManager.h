#pragma once
#include <array>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Task.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

namespace engine {
class Engine;
}

namespace windows {

// The window manager: the single owner of the game's UI canvas. It lives on the scene object named
// "Canvas" (kept across scene loads), finds the window layers layer1, layer2 and layer3 under it,
// and makes windows for the scripts. A window is an asset bundle whose first asset is an object
// template: the bundle loads with its dependencies as one batch, the template is copied into the
// chosen layer, and the copy gets a UILuaBehaviour, through which the scripts hear of it ("Start",
// "OnShow"). A window whose bundle does not load or copy is reported to uiFuncCall as
// "createError" with the window's name. Windows appear in the order their batches finish. The
// manager asks its windows for the back key first (before the game's global handler): the top one
// first (layer3, then layer2, then layer1; in a layer the last child, drawn on top, first), and
// of those only windows active with a view that asked for it (UILuaBehaviour::SetBackHandler).
// Main thread only.
class UIManager : public engine::ScriptComponent {
public:
    static constexpr int layerCount = 3;

    // The single instance on the running engine, made on the scene's "Canvas" object on first use
    // (and again only after it has been destroyed). Throws when the scene holds no "Canvas".
    static UIManager& instance(engine::Engine& engine);

    std::string typeName() const override { return "UIManager"; }
    void onDestroy() override;

    // Does nothing: reading instance() to call it makes the window manager.
    void pass() {}
    // Starts the creation of a window on this component and returns at once. `layer` is 0 to 2.
    void CreateWindow(const std::string& name, int layer = 0);
    // The creation itself: loads the bundle (`name` lower-cased) with its dependencies, copies its
    // first asset into layers[layer], names the copy `name` exactly, places it at the layer's
    // origin with scale 1, activates it and adds the view component.
    engine::Task LoadWindowAsync(const std::string& name, int layer);

    // ---- state (public, as in the scripts' view of the design) ----
    std::array<engine::Ref<engine::Transform>, layerCount> layers;  // an empty slot for a missing layer
    engine::Ref<ui::Canvas> canvas;
    engine::Ref<ui::CanvasScaler> canvasScaler;

private:
    void Init();
    // Offers the back key to the windows, the top one first; true when one took it.
    bool offerBack();
    static engine::Task windowTask(engine::Ref<UIManager> self, std::string name, int layer);

    std::size_t backAsker_ = 0;

};

} // namespace windows
