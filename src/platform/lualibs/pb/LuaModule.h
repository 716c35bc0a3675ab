#pragma once
#include <lua.hpp>

namespace pb {

// Makes a module table of `functions` and stores it as package.loaded[name], leaving the table
// on the stack (what an opener returns).
class LuaModule {
public:
    static int open(lua_State* L, const char* name, const luaL_Reg* functions);
    // Stores the table on top as package.loaded[name], leaving it there.
    static void store(lua_State* L, const char* name);
    // A class whose metatable is also its module, as lua-protobuf's buffer and slice are: the
    // functions work as methods and as module functions, and calling the module calls
    // `construct` with the call's arguments (the module itself not among them).
    static int openClass(lua_State* L, const char* name, const char* typeName, const luaL_Reg* functions,
                         lua_CFunction construct);
};

} // namespace pb
