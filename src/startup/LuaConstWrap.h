#pragma once

namespace lua {
class Binder;
}

// LuaConst for scripts: every switch and folder, readable and writable.
class LuaConstWrap {
public:
    static void Register(lua::Binder& binder);
};
