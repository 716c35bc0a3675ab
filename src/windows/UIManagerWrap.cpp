#include "windows/UIManagerWrap.h"

#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "windows/UIManager.h"

namespace windows {

void UIManagerWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<UIManager>(binder, "UIManager", lua::base<engine::ScriptComponent>())
        // A window's name is the name of its bundle file.
        .function("CreateWindow", [](UIManager& m, lua::NulFreeString name) { m.CreateWindow(name); },
                  [](UIManager& m, lua::NulFreeString name, int layer) { m.CreateWindow(name, layer); })
        .function("pass", &UIManager::pass)
        .property("Canvas", [](UIManager& m) { return m.canvas.get(); })
        .property("CanvasScaler", [](UIManager& m) { return m.canvasScaler.get(); })
        .staticProperty("instance", [](engine::Engine& e) { return &UIManager::instance(e); });
}

} // namespace windows
