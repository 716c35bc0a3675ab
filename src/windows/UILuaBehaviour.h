#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/ScriptValue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/LuaFunction.h"

namespace windows {

// Ties one view (a window, or any UI object that carries it) to the scripts. Its life events go to
// the global Lua function uiFuncCall, the event first: "Start" with the view's root object (once,
// before its first frame), then "OnShow", "OnClose" and "OnDestroy" with the root object's name.
// Scripts attach Lua functions to the widgets inside the view: button clicks (with a click sound
// and a short press animation), toggle changes, the end of a drag and a counting number
// animation.
//
// The view owns the function references of its buttons and toggles: one is released when it is
// replaced, removed or cleared, and all of them when the view is destroyed. A widget's listener
// shares its registration with the view, so a listener left on a widget after a removal finds the
// reference released and its call is refused by the binding runtime (an error; nothing reaches
// Lua). An error in a function a widget calls is reported to the engine, and the widget's other
// listeners still run. Main thread only.
class UILuaBehaviour : public engine::ScriptComponent {
public:
    static constexpr const char* defaultClickSound = "sound_click";
    static constexpr float pressedScale = 1.2f;
    static constexpr double pressSeconds = 0.06;  // to the pressed scale, and as long back

    // What a button's click listener works with.
    struct ButtonBinding {
        engine::Ref<engine::GameObject> go;
        lua::LuaFunction func;
        std::string soundName;
        bool playSound = true;
    };
    // What a toggle's change listener works with.
    struct ToggleBinding {
        engine::Ref<engine::GameObject> go;
        lua::LuaFunction func;
    };
    // Scene objects as map keys: by their life token, which no later object shares.
    using ObjectKey = std::shared_ptr<engine::Object*>;

    std::string typeName() const override { return "UILuaBehaviour"; }

    // ---- buttons ----
    // Makes `func` the one click function of the button on `go`: a click plays `soundName` through
    // the audio manager when `IsPlaySound`, runs the press animation, then calls func(go). An
    // earlier function of `go` is released; the button's other listeners are removed. A missing
    // object or absent function does nothing; an object without a button throws (the function is
    // then stored, but no listener added).
    void AddButtonClick(engine::GameObject* go, lua::LuaFunction func, const std::string& soundName = defaultClickSound,
                        bool IsPlaySound = true);
    void AddButtonClickByNotPlaySound(engine::GameObject* go, lua::LuaFunction func);
    // Releases and forgets the click function of `go`; the listener stays on the button.
    void RemoveClick(engine::GameObject* go);
    void ClearClick();

    // ---- toggles ----
    // Adds a change listener calling luafunc(go) to the toggle on `go`, unless `go` has a function
    // already: then the earlier one stays and `luafunc` is not kept. A missing object or absent
    // function does nothing; an object without a toggle throws (the function is then stored).
    void AddToggleValueChanged(engine::GameObject* go, lua::LuaFunction luafunc);
    void RemoveToggleValueChanged(engine::GameObject* go);
    void ClearToggle();

    // ---- drags ----
    // Makes the end-of-drag handler of the drag widget on `go` call func(v) with the screen position
    // the widget reports, replacing an earlier handler; the handler holds the function, the view
    // does not release it. An object without a drag widget is logged ("the game object can;t drag ");
    // a missing object or absent function does nothing.
    void AddEndDrag(engine::GameObject* go, lua::LuaFunction func);

    // ---- number animation ----
    // Counts from oldValue to newValue over `duration` seconds with the tween library's default
    // easing, calling func(x) with every value on the way (not rounded); at the end releases func
    // and then calls `callback`. It runs to its end whatever becomes of the view.
    void AddNumberAnimation(lua::LuaFunction func, int oldValue, int newValue, float duration,
                            std::function<void()> callback = {});

    // ---- the back key ----
    // Makes `func` the view's back handler, released with the view or when replaced (an absent
    // function: none). The window manager offers the back key to its windows, the top one first:
    // func(window) takes it, unless it returns false, which passes it on to the windows below and
    // then to the game's global handler.
    void SetBackHandler(lua::LuaFunction func);
    bool asksForBack() const { return backHandler_.valid(); }
    // Calls the back handler; false when there is none or it passed the back key on.
    bool takeBack();

    // ---- state (public, as in the scripts' view of the design) ----
    std::map<ObjectKey, std::shared_ptr<ButtonBinding>> buttons;
    std::map<ObjectKey, std::shared_ptr<ToggleBinding>> toggles;
    bool isInit = false;  // "Start" has been sent

    void onActivate() override;
    void start() override;
    void onDeactivate() override;
    void onDestroy() override;

private:
    lua::LuaFunction backHandler_;
    // Calls uiFuncCall(event, argument) when there is a script host; false when the script
    // failed (the error is reported).
    bool send(const char* event, core::ScriptValue argument) const;
    static void onClick(const ButtonBinding& binding);
};

} // namespace windows
