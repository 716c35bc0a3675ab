#include "windows/UILuaBehaviour.h"

#include <optional>
#include <stdexcept>

#include "sounds/AudioManager.h"
#include "core/ScriptCaller.h"
#include "core/ScriptHostLink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Toggle.h"
#include "windows/WidgetForDrag.h"

namespace windows {

namespace {

constexpr const char* scriptEntry = "uiFuncCall";

UILuaBehaviour::ObjectKey keyOf(const engine::GameObject* go) { return go->lifeToken(); }

// A widget's listener calls its script function guarded: an error there, the refusal of a released
// reference among them, is reported to the engine with the event and the widget ("click of
// Canvas/Menu/Start: ..."), and the widget's other listeners still run.
void callScript(const lua::LuaFunction& func, engine::GameObject& go, const char* event) {
    try {
        func.call(&go);
    } catch (const std::exception& e) {
        go.engine().reportError(e, std::string(event) + " of " + go.path() + ": ");
    }
}

template <class Map>
void releaseAll(Map& map) {
    for (auto& [key, binding] : map) {
        if (binding->func.valid()) binding->func.release();
    }
    map.clear();
}

template <class Map>
void releaseOne(Map& map, const engine::GameObject* go) {
    if (!go) return;
    const auto it = map.find(keyOf(go));
    if (it == map.end()) return;
    it->second->func.release();
    map.erase(it);
}

} // namespace

// ---- view events ----

// An error of the script is reported with the event and the view ("Start of Canvas/Menu: ...").
bool UILuaBehaviour::send(const char* event, core::ScriptValue argument) const {
    core::ScriptCaller* caller = core::ScriptHostLink::callerOf(gameObject()->engine());
    if (!caller) return true;
    try {
        caller->CallLuaFunc(scriptEntry, {core::ScriptValue(std::string(event)), std::move(argument)});
    } catch (const std::exception& e) {
        gameObject()->engine().reportError(
            e, std::string(scriptEntry) + " " + event + " of " + gameObject()->path() + ": ");
        return false;
    }
    return true;
}

// The activation the engine raises when the view is added to an active object comes before
// start() and stays silent: isInit is not set yet.
void UILuaBehaviour::onActivate() {
    if (isInit) send("OnShow", gameObject()->name());
}

void UILuaBehaviour::start() {
    // A view whose Start failed is not shown: it never hears OnShow.
    if (!send("Start", engine::Ref<engine::Object>(gameObject()))) return;
    isInit = true;
    // The script may have switched the view off, hidden its window or destroyed either while
    // handling "Start": a view that has closed, or is gone, hears nothing more.
    if (alive() && gameObject()->alive() && enabledAndActive()) send("OnShow", gameObject()->name());
}

// Without an isInit test: a view switched off before its first frame closes before it started.
void UILuaBehaviour::onDeactivate() {
    if (gameObject()->alive()) send("OnClose", gameObject()->name());
}

void UILuaBehaviour::onDestroy() {
    ClearClick();
    ClearToggle();
    SetBackHandler({});
    if (gameObject()->alive()) send("OnDestroy", gameObject()->name());
}

// ---- the back key ----

void UILuaBehaviour::SetBackHandler(lua::LuaFunction func) {
    if (backHandler_.valid()) backHandler_.release();
    backHandler_ = func.valid() ? std::move(func) : lua::LuaFunction{};
}

bool UILuaBehaviour::takeBack() {
    if (!backHandler_.valid()) return false;
    // Kept for the call: the handler may replace itself or destroy its window.
    const lua::LuaFunction handler = backHandler_;
    return handler.invoke<std::optional<bool>>(gameObject()) != false;
}

// ---- buttons ----

void UILuaBehaviour::AddButtonClick(engine::GameObject* go, lua::LuaFunction func, const std::string& soundName,
                                    bool IsPlaySound) {
    if (!go || !func.valid()) return;
    auto& slot = buttons[keyOf(go)];
    if (slot && slot->func.valid()) slot->func.release();
    slot = std::make_shared<ButtonBinding>(ButtonBinding{go, std::move(func), soundName, IsPlaySound});

    auto* button = go->getComponent<ui::Button>();
    if (!button) throw std::runtime_error("AddButtonClick: " + go->name() + " has no Button");
    button->clicked().removeAll();
    button->clicked().add(ui::UiAction([binding = slot] { onClick(*binding); }));
}

void UILuaBehaviour::AddButtonClickByNotPlaySound(engine::GameObject* go, lua::LuaFunction func) {
    AddButtonClick(go, std::move(func), defaultClickSound, false);
}

// Sound first, then the press animation, then the script, which does not wait for the animation.
// A released function is refused here, after the sound and the animation.
void UILuaBehaviour::onClick(const ButtonBinding& binding) {
    engine::GameObject* go = binding.go.get();
    if (!go) return;
    if (binding.playSound) sounds::AudioManager::instance(go->engine()).PlayAudio(binding.soundName);
    auto press = tween::TweenRunner::of(*go).sequence();
    engine::Transform* rect = go->transform();
    press->append(tween::scaleTo(rect, pressedScale, pressSeconds)).append(tween::scaleTo(rect, 1.0f, pressSeconds));
    callScript(binding.func, *go, "click");
}

void UILuaBehaviour::RemoveClick(engine::GameObject* go) { releaseOne(buttons, go); }

void UILuaBehaviour::ClearClick() { releaseAll(buttons); }

// ---- toggles ----

void UILuaBehaviour::AddToggleValueChanged(engine::GameObject* go, lua::LuaFunction luafunc) {
    if (!go || !luafunc.valid() || toggles.contains(keyOf(go))) return;
    auto binding = std::make_shared<ToggleBinding>(ToggleBinding{go, std::move(luafunc)});
    toggles[keyOf(go)] = binding;

    auto* toggle = go->getComponent<ui::Toggle>();
    if (!toggle) throw std::runtime_error("AddToggleValueChanged: " + go->name() + " has no Toggle");
    // The new value is not passed on: scripts read the toggle.
    toggle->valueChanged().add(ui::UiToggleAction([binding](bool) {
        if (engine::GameObject* target = binding->go.get()) callScript(binding->func, *target, "value change");
    }));
}

void UILuaBehaviour::RemoveToggleValueChanged(engine::GameObject* go) { releaseOne(toggles, go); }

void UILuaBehaviour::ClearToggle() { releaseAll(toggles); }

// ---- drags ----

void UILuaBehaviour::AddEndDrag(engine::GameObject* go, lua::LuaFunction func) {
    if (!go || !func.valid()) return;
    auto* widget = go->getComponent<WidgetForDrag>();
    if (!widget) {
        engine::Log::info("the game object can;t drag ");
        return;
    }
    widget->SetEndDragDelegate(
        WidgetForDrag::Vector2Delegate([func = std::move(func)](engine::Vector2 v) { func.call(v); }));
}

// ---- number animation ----

void UILuaBehaviour::AddNumberAnimation(lua::LuaFunction func, int oldValue, int newValue, float duration,
                                        std::function<void()> callback) {
    // Shared by the tween's setter and callbacks: the function goes when the tween does.
    auto counting = std::make_shared<lua::LuaFunction>(std::move(func));
    auto value = std::make_shared<float>(static_cast<float>(oldValue));
    auto count = tween::TweenRunner::of(*this).to<float>(
        [value] { return *value; },
        [value, counting](float x) {
            *value = x;
            if (counting->valid()) counting->call(static_cast<double>(x));
        },
        static_cast<float>(newValue), duration);
    count->whenCompleted([counting, callback = std::move(callback)] {
        counting->release();
        if (callback) callback();
    });
    // A tween that ends without completing (killed, or stopped by an error) lets go of it too.
    count->whenKilled([counting] { counting->release(); });
}

} // namespace windows
