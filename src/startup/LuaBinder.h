#pragma once

namespace lua {
class LuaState;
}

// Registers every script binding with a state, in the fixed order and modules scripts rely on:
//  1. global module: UILuaBehaviour, UIManager, HttpUtil, ByteBuffer, LuaConst, GameObjectUtil,
//     Util, WidgetForDrag, WidgetDoScale, AudioManager, AssetManager, AssetPath,
//     ExternalInterface, Debugger, LuaProfiler, Singleton_ZeRedido_NetClient, Singleton_AssetPath;
//     then the callback kinds AssetComplete and BatchComplete;
//  2. ZeRedido: NetClient;  3. LuaRuntime (the runtime's own classes);  4. Engine: the engine
//  types, then its callback kinds;  5. Tween;  6. System: its callback kinds;  7. WidgetForDrag:
//  Vector2Delegate;  8. lazily bound engine types.
// A class is bound when its binding exists: <subsystem>/<Class>Wrap.h declaring
// `class <Class>Wrap { public: static void Register(lua::Binder&); };` (see LuaBinder.cpp).
// Logs "Register lua type cost time: {seconds}".
class LuaBinder {
public:
    static void Bind(lua::LuaState& state);
};
