#pragma once

namespace lua {
class Binder;
}

// Script bindings of the start-up classes: the static libraries LuaConst and Util.
class StartupWrap {
public:
    static void RegisterLuaConst(lua::Binder& binder);
    static void RegisterUtil(lua::Binder& binder);
};
