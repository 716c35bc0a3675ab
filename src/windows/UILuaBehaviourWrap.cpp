/*
 * Exposes the view component to Lua as the class UILuaBehaviour, derived from
 * engine::ScriptComponent. Operations that take all their arguments are bound straight to the
 * member function, while those with C++ default arguments get one lambda for each accepted
 * argument count, since a member pointer carries no defaults. The lambdas keep no state: they move
 * the Lua function reference on into the view's method, which decides how long it is held.
 */
#include "windows/UILuaBehaviourWrap.h"

#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertDelegate.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/tween/TweenKinds.h"
#include "windows/UILuaBehaviour.h"

namespace windows {

namespace {

using View = UILuaBehaviour;
using Object = engine::GameObject*;
using Function = lua::LuaFunction;

} // namespace

void UILuaBehaviourWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<View>(binder, "UILuaBehaviour", lua::base<engine::ScriptComponent>())
        .function("AddEndDrag", &View::AddEndDrag)
        .function(
            "AddNumberAnimation",
            [](View& v, Function func, int oldValue, int newValue, float duration) {
                // With the callback left out, the C++ default applies, an empty std::function,
                // which AddNumberAnimation tests before calling.
                v.AddNumberAnimation(std::move(func), oldValue, newValue, duration);
            },
            [](View& v, Function func, int oldValue, int newValue, float duration,
               tween::kinds::TweenCallback callback) {
                v.AddNumberAnimation(std::move(func), oldValue, newValue, duration, std::move(callback));
            })
        .function(
            "AddButtonClick", [](View& v, Object go, Function func) { v.AddButtonClick(go, std::move(func)); },
            [](View& v, Object go, Function func, std::string soundName) {
                // IsPlaySound keeps its default of true here, so the named sound is played; only
                // the next form can switch it off.
                v.AddButtonClick(go, std::move(func), soundName);
            },
            [](View& v, Object go, Function func, std::string soundName, bool playSound) {
                v.AddButtonClick(go, std::move(func), soundName, playSound);
            })
        .function("AddButtonClickByNotPlaySound", &View::AddButtonClickByNotPlaySound)
        .function("RemoveClick", &View::RemoveClick)
        .function("AddToggleValueChanged", &View::AddToggleValueChanged)
        .function("RemoveToggleValueChanged", &View::RemoveToggleValueChanged)
        .function("ClearToggle", &View::ClearToggle)
        .function("ClearClick", &View::ClearClick)
        .function("SetBackHandler", &View::SetBackHandler);
}

} // namespace windows
