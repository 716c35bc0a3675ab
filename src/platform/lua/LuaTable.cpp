/*
 * Reads and writes single table fields by raw access over the Lua stack: pushField leaves the
 * table and the field for popField to drop together, while storeField takes a value pushed
 * beforehand.
 */
#include "platform/lua/LuaTable.h"

#include <lua.hpp>

#include "platform/lua/LuaError.h"

namespace lua {

lua_State* LuaTable::stateOrThrow() const {
    lua_State* L = state();
    if (!L) throw Error("attempt to use a released Lua table reference");
    return L;
}

void LuaTable::pushField(lua_State* L, const std::string& key) const {
    push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_rawget(L, -2);
}

void LuaTable::popField(lua_State* L) { lua_pop(L, 2); }

void LuaTable::storeField(lua_State* L, const std::string& key) const {
    push(L);
    lua_pushlstring(L, key.data(), key.size());
    // The stack is now value, table, key, so -3 is the value; rawset consumes this copy and the
    // key, and two slots remain to pop.
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}

LuaFunction LuaTable::getFunction(const std::string& key) const {
    lua_State* L = state();
    if (!L) return {};
    const StackGuard guard(L, key);
    pushField(L, key);
    LuaFunction function;
    if (lua_isfunction(L, -1)) function = LuaFunction(Runtime::of(L).functionReference(L, -1));
    popField(L);
    return function;
}

LuaFunction LuaTable::asFunction() const { return LuaFunction(slot_); }

} // namespace lua
