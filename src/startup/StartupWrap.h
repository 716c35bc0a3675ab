#pragma once

namespace lua {
class Binder;
}

namespace startup {

// Script bindings of the start-up classes: the static libraries LuaConst and Util.
class StartupWrap {
public:
    static void RegisterLuaConst(lua::Binder& binder);
    static void RegisterUtil(lua::Binder& binder);
};

} // namespace startup
