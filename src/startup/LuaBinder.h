#pragma once

namespace lua {
class LuaState;
}

namespace startup {

// Registers every bound class, module, callback-kind constructor and lazily bound engine type with
// a state, then fills its delegate table; logs "Register lua type cost time: {0}" (seconds).
class LuaBinder {
public:
    static void Bind(lua::LuaState& state);
};

} // namespace startup
