/*
 * Makes the window manager usable from scripts: the two CreateWindow forms differ by the layer and
 * return nothing to the script, the canvas properties have getters only, and `instance` is asked
 * for through a function rather than captured at registration.
 */
#include "ui/UIManagerWrap.h"

#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "ui/UIManager.h"

void UIManagerWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<UIManager>(binder, "UIManager", lua::base<engine::ScriptComponent>())
        .function("CreateWindow", [](UIManager& m, std::string name) { m.CreateWindow(name); },
                  [](UIManager& m, std::string name, int layer) { m.CreateWindow(name, layer); })
        .function("pass", &UIManager::pass)
        .property("Canvas", [](UIManager& m) { return m.canvas.get(); })
        .property("CanvasScaler", [](UIManager& m) { return m.canvasScaler.get(); })
        .staticProperty("instance", [] { return &UIManager::instance(); });
}
