#include "windows/UIManagerWrap.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/LuaError.h"
#include "windows/UIManager.h"

namespace windows {

namespace {

// A layer that is no whole number in range is refused, not cut to fit: 1e300 would become
// 2147483647 and NaN an arbitrary layer. Whole numbers outside 0 to 2 are the manager's to refuse.
int layerArgument(double layer) {
    const bool inRange = layer >= std::numeric_limits<int>::min() && layer <= std::numeric_limits<int>::max();
    if (!(std::trunc(layer) == layer && inRange)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.14g", layer);
        throw lua::ArgError(3, "whole number", std::isnan(layer) ? "nan" : text);
    }
    return static_cast<int>(layer);
}

} // namespace

void UIManagerWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<UIManager>(binder, "UIManager", lua::base<engine::ScriptComponent>())
        // A window's name is the name of its bundle file.
        .function("CreateWindow", [](UIManager& m, lua::NulFreeString name) { m.CreateWindow(name); },
                  [](UIManager& m, lua::NulFreeString name, double layer) {
                      m.CreateWindow(name, layerArgument(layer));
                  })
        .function("pass", &UIManager::pass)
        .property("Canvas", [](UIManager& m) { return m.canvas.get(); })
        .property("CanvasScaler", [](UIManager& m) { return m.canvasScaler.get(); })
        .staticProperty("instance", [](engine::Engine& e) { return &UIManager::instance(e); });
}

} // namespace windows
