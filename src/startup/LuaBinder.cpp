/*
 * Fills a fresh Lua state with everything the scripts can reach from C++, and logs how long that
 * took. LuaClient calls it after opening the libraries and before it starts the state and runs
 * Main.lua. One Binder carries out all registrations, and whatever is registered between
 * beginModule and endModule goes into that module. An exception from any step leaves Bind, so the
 * host's start-up ends there and no time is logged.
 */
#include "startup/LuaBinder.h"

#include <chrono>

#include "sounds/AudioManagerWrap.h"
#include "http/HttpUtilWrap.h"
#include "native/ExternalInterfaceWrap.h"
#include "net/ByteBufferWrap.h"
#include "net/NetClientWrap.h"
#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/LuaDebugger.h"
#include "platform/lua/LuaProfiler.h"
#include "platform/lua/LuaState.h"
#include "platform/animation/AnimationBindings.h"
#include "platform/audio/AudioBindings.h"
#include "platform/bundle/BundleBindings.h"
#include "platform/input/InputBindings.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/render/RenderBindings.h"
#include "platform/tween/TweenBindings.h"
#include "platform/effects/EffectBindings.h"
#include "platform/ui/UiBindings.h"
#include "platform/ui/UiTweenBindings.h"
#include "platform/web/WebBindings.h"
#include "platform/world/WorldBindings.h"
#include "resources/AssetManagerWrap.h"
#include "resources/AssetPathWrap.h"
#include "startup/StartupWrap.h"
#include "windows/GameObjectUtilWrap.h"
#include "windows/UILuaBehaviourWrap.h"
#include "windows/UIManagerWrap.h"
#include "windows/WidgetDoScaleWrap.h"
#include "windows/WidgetForDragWrap.h"

namespace startup {

// The engine's and the tween library's modules are bound first, so that the framework's classes
// find what they build on bound (ScriptComponent, the UI types, Sequence); the modules and names
// scripts see are the same in either order. Each platform layer binds itself into the engine
// module, lowest first, so that a class finds its base bound.
void LuaBinder::Bind(lua::LuaState& state) {
    // A steady clock, so that a change of the system time while binding cannot distort the
    // measured duration.
    const auto begin = std::chrono::steady_clock::now();
    {
        // The inner block ends the binder's life before the delegate table is filled below.
        lua::Binder binder(state);
        binder.beginModule(lua::EngineBindings::ModuleName);
        lua::EngineBindings::Register(binder);
        bundle::BundleBindings::Register(binder);
        input::InputBindings::Register(binder);
        audio::AudioBindings::Register(binder);
        render::RenderBindings::Register(binder);
        world::WorldBindings::Register(binder);
        physics::PhysicsBindings::Register(binder);
        ui::UiBindings::Register(binder);
        effects::EffectBindings::Register(binder);
        web::WebBindings::Register(binder);
        animation::AnimationBindings::Register(binder);
        binder.endModule();
        // The UI tween bindings belong to this module but wait until here, after the UI layer has
        // been bound in the engine module.
        binder.beginModule(tween::TweenBindings::ModuleName);
        tween::TweenBindings::Register(binder);
        ui::UiTweenBindings::Register(binder);
        binder.endModule();

        // From here on no module is open, so these registrations go to the binder's outermost
        // level. AudioManager, for one, names ScriptComponent as its base and relies on the engine
        // module above.
        windows::UILuaBehaviourWrap::Register(binder);
        windows::UIManagerWrap::Register(binder);
        http::HttpUtilWrap::Register(binder);
        net::ByteBufferWrap::Register(binder);
        StartupWrap::RegisterLuaConst(binder);
        windows::GameObjectUtilWrap::Register(binder);
        StartupWrap::RegisterUtil(binder);
        windows::WidgetForDragWrap::Register(binder);
        windows::WidgetDoScaleWrap::Register(binder);
        sounds::AudioManagerWrap::Register(binder);
        resources::AssetManagerWrap::Register(binder);
        resources::AssetPathWrap::Register(binder);
        native::ExternalInterfaceWrap::Register(binder);
        lua::LuaDebugger::Register(binder);
        lua::LuaProfiler::Register(binder);
        // NetClient is registered in two parts: this one outside any module, and the class itself
        // inside the module opened below.
        net::NetClientWrap::RegisterSingleton(binder);
        resources::AssetPathWrap::RegisterSingleton(binder);
        resources::AssetManagerWrap::RegisterDelegates(binder);

        // Only NetClient's class goes in here; the module is closed again before the last
        // delegates are registered, so that they stay outside it.
        binder.beginModule("ZeRedido");
        net::NetClientWrap::Register(binder);
        binder.endModule();
        windows::WidgetForDragWrap::RegisterDelegates(binder);
    }
    lua::DelegateFactory::Init(state);
    // Covers the bindings and the delegate table. The value is in seconds as a double, and
    // to_string writes six decimals: 250 milliseconds are logged as 0.250000.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    engine::Log::info("Register lua type cost time: " + std::to_string(seconds));
}

} // namespace startup
