#pragma once
#include <lua.hpp>

namespace pb {

// Makes a module table of `functions` and stores it as package.loaded[name], leaving the table
// on the stack (what an opener returns).
class LuaModule {
public:
    static int open(lua_State* L, const char* name, const luaL_Reg* functions);
    // The same for a class of userdata: a metatable registered under `typeName` whose __index is
    // itself, holding `methods`.
    static void defineClass(lua_State* L, const char* typeName, const luaL_Reg* methods);
};

} // namespace pb
