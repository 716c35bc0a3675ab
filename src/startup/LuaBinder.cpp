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
#include "platform/lua/TweenBindings.h"
#include "resources/AssetManagerWrap.h"
#include "resources/AssetPathWrap.h"
#include "startup/StartupWrap.h"
#include "windows/GameObjectUtilWrap.h"
#include "windows/UILuaBehaviourWrap.h"
#include "windows/UIManagerWrap.h"
#include "windows/WidgetDoScaleWrap.h"
#include "windows/WidgetForDragWrap.h"

// The engine's and the tween library's modules are bound first, so that the framework's classes
// find what they build on bound (ScriptComponent, the UI types, Sequence); the modules and names
// scripts see are the same in either order.
void LuaBinder::Bind(lua::LuaState& state) {
    const auto begin = std::chrono::steady_clock::now();
    {
        lua::Binder binder(state);
        binder.beginModule(lua::EngineBindings::ModuleName);
        lua::EngineBindings::Register(binder);
        binder.endModule();
        binder.beginModule(lua::TweenBindings::ModuleName);
        lua::TweenBindings::Register(binder);
        binder.endModule();

        UILuaBehaviourWrap::Register(binder);
        UIManagerWrap::Register(binder);
        HttpUtilWrap::Register(binder);
        ByteBufferWrap::Register(binder);
        StartupWrap::RegisterLuaConst(binder);
        GameObjectUtilWrap::Register(binder);
        StartupWrap::RegisterUtil(binder);
        WidgetForDragWrap::Register(binder);
        WidgetDoScaleWrap::Register(binder);
        AudioManagerWrap::Register(binder);
        AssetManagerWrap::Register(binder);
        AssetPathWrap::Register(binder);
        ExternalInterfaceWrap::Register(binder);
        lua::LuaDebugger::Register(binder);
        lua::LuaProfiler::Register(binder);
        NetClientWrap::RegisterSingleton(binder);
        AssetPathWrap::RegisterSingleton(binder);
        AssetManagerWrap::RegisterDelegates(binder);

        binder.beginModule("ZeRedido");
        NetClientWrap::Register(binder);
        binder.endModule();
        WidgetForDragWrap::RegisterDelegates(binder);
    }
    lua::DelegateFactory::Init(state);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    engine::Log::info("Register lua type cost time: " + std::to_string(seconds));
}
