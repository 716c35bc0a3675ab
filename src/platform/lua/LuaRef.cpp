/*
 * Turns a shared reference slot into its Lua value, or into the thread for calls.
 */
#include "platform/lua/LuaRef.h"

#include <lua.hpp>

namespace lua {

void LuaRef::push(lua_State* L) const {
    if (valid()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref());
    } else {
        lua_pushnil(L);
    }
}

lua_State* LuaRef::state() const { return slot_ ? slot_->thread() : nullptr; }

} // namespace lua
