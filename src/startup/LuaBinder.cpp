#include "startup/LuaBinder.h"

#include <chrono>

#include "platform/engine/Log.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/LuaDebugger.h"
#include "platform/lua/LuaProfiler.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaConstWrap.h"
#include "startup/UtilWrap.h"

// Bindings of classes that land with their subsystems: each is bound once its Wrap header exists
// (and its library is linked, see CMakeLists.txt).
#if __has_include("ui/UILuaBehaviourWrap.h")
#include "ui/UILuaBehaviourWrap.h"
#define GC_BIND_UILuaBehaviour(b) UILuaBehaviourWrap::Register(b)
#else
#define GC_BIND_UILuaBehaviour(b)
#endif
#if __has_include("ui/UIManagerWrap.h")
#include "ui/UIManagerWrap.h"
#define GC_BIND_UIManager(b) UIManagerWrap::Register(b)
#else
#define GC_BIND_UIManager(b)
#endif
#if __has_include("http/HttpUtilWrap.h")
#include "http/HttpUtilWrap.h"
#define GC_BIND_HttpUtil(b) HttpUtilWrap::Register(b)
#else
#define GC_BIND_HttpUtil(b)
#endif
#if __has_include("net/ByteBufferWrap.h")
#include "net/ByteBufferWrap.h"
#define GC_BIND_ByteBuffer(b) ByteBufferWrap::Register(b)
#else
#define GC_BIND_ByteBuffer(b)
#endif
#if __has_include("ui/GameObjectUtilWrap.h")
#include "ui/GameObjectUtilWrap.h"
#define GC_BIND_GameObjectUtil(b) GameObjectUtilWrap::Register(b)
#else
#define GC_BIND_GameObjectUtil(b)
#endif
#if __has_include("ui/WidgetForDragWrap.h")
#include "ui/WidgetForDragWrap.h"
#define GC_BIND_WidgetForDrag(b) WidgetForDragWrap::Register(b)
#define GC_BIND_WidgetForDragKinds(b) WidgetForDragWrap::RegisterKinds(b)
#else
#define GC_BIND_WidgetForDrag(b)
#define GC_BIND_WidgetForDragKinds(b)
#endif
#if __has_include("ui/WidgetDoScaleWrap.h")
#include "ui/WidgetDoScaleWrap.h"
#define GC_BIND_WidgetDoScale(b) WidgetDoScaleWrap::Register(b)
#else
#define GC_BIND_WidgetDoScale(b)
#endif
#if __has_include("audio/AudioManagerWrap.h")
#include "audio/AudioManagerWrap.h"
#define GC_BIND_AudioManager(b) AudioManagerWrap::Register(b)
#else
#define GC_BIND_AudioManager(b)
#endif
#if __has_include("resources/AssetManagerWrap.h")
#include "resources/AssetManagerWrap.h"
#define GC_BIND_AssetManager(b) AssetManagerWrap::Register(b)
#define GC_BIND_AssetKinds(b) AssetManagerWrap::RegisterKinds(b)
#else
#define GC_BIND_AssetManager(b)
#define GC_BIND_AssetKinds(b)
#endif
#if __has_include("resources/AssetPathWrap.h")
#include "resources/AssetPathWrap.h"
#define GC_BIND_AssetPath(b) AssetPathWrap::Register(b)
#define GC_BIND_SingletonAssetPath(b) AssetPathWrap::RegisterSingleton(b)
#else
#define GC_BIND_AssetPath(b)
#define GC_BIND_SingletonAssetPath(b)
#endif
#if __has_include("native/ExternalInterfaceWrap.h")
#include "native/ExternalInterfaceWrap.h"
#define GC_BIND_ExternalInterface(b) ExternalInterfaceWrap::Register(b)
#else
#define GC_BIND_ExternalInterface(b)
#endif
#if __has_include("net/NetClientWrap.h")
#include "net/NetClientWrap.h"
#define GC_BIND_NetClient(b) NetClientWrap::Register(b)
#define GC_BIND_SingletonNetClient(b) NetClientWrap::RegisterSingleton(b)
#else
#define GC_BIND_NetClient(b)
#define GC_BIND_SingletonNetClient(b)
#endif
#if __has_include("platform/tween/TweenWrap.h")
#include "platform/tween/TweenWrap.h"
#define GC_BIND_Tween(b) TweenWrap::Register(b)
#else
#define GC_BIND_Tween(b)
#endif
#if __has_include("platform/web/WebWrap.h")
#include "platform/web/WebWrap.h"
#define GC_BIND_Web(b) WebWrap::Register(b)
#else
#define GC_BIND_Web(b)
#endif

void LuaBinder::Bind(lua::LuaState& state) {
    const auto begin = std::chrono::steady_clock::now();
    lua::Binder b(state);
    // 1. the global module
    GC_BIND_UILuaBehaviour(b);
    GC_BIND_UIManager(b);
    GC_BIND_HttpUtil(b);
    GC_BIND_ByteBuffer(b);
    LuaConstWrap::Register(b);
    GC_BIND_GameObjectUtil(b);
    UtilWrap::Register(b);
    GC_BIND_WidgetForDrag(b);
    GC_BIND_WidgetDoScale(b);
    GC_BIND_AudioManager(b);
    GC_BIND_AssetManager(b);
    GC_BIND_AssetPath(b);
    GC_BIND_ExternalInterface(b);
    lua::LuaDebugger::Register(b);
    lua::LuaProfiler::Register(b);
    GC_BIND_SingletonNetClient(b);
    GC_BIND_SingletonAssetPath(b);
    GC_BIND_AssetKinds(b);
    // 2. ZeRedido
    b.beginModule("ZeRedido");
    GC_BIND_NetClient(b);
    b.endModule();
    // 3. the runtime's own module (its coroutine classes are bound with the wait functions)
    b.beginModule("LuaRuntime");
    b.endModule();
    // 4. the engine module, then its callback kinds (DelegateFactory::Init puts them under their owners)
    b.beginModule(lua::EngineBindings::ModuleName);
    lua::EngineBindings::Register(b);
    GC_BIND_Web(b);
    b.endModule();
    // 5. the tween library
    b.beginModule("Tween");
    GC_BIND_Tween(b);
    b.endModule();
    // 6. System and 4./5. callback kinds: the standard kinds, in their modules
    lua::DelegateFactory::Init(state);
    // 7. WidgetForDrag's own kind
    GC_BIND_WidgetForDragKinds(b);
    // 8. lazily bound engine types: none of them exists in our engine
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    engine::Log::info("Register lua type cost time: " + std::to_string(elapsed.count()));
}
