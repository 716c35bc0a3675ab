/*
 * Registers module tables under package.loaded, either as plain function tables or as classes
 * whose metatable serves as the module too. Both openers build the table, leave it on top for
 * storeLoaded and return it as their one result.
 */
#include "platform/lualibs/pb/LuaModule.h"

namespace pb {

namespace {

void storeLoaded(lua_State* L, const char* name) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// __call of a class module: drops the module from the arguments and constructs.
int callModule(lua_State* L) {
    lua_remove(L, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    // With the constructor moved below the arguments, a call Module(a, b) has three values on the
    // stack, so gettop - 1 passes two.
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

} // namespace

void LuaModule::store(lua_State* L, const char* name) { storeLoaded(L, name); }

int LuaModule::open(lua_State* L, const char* name, const luaL_Reg* functions) {
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    storeLoaded(L, name);
    return 1;
}

int LuaModule::openClass(lua_State* L, const char* name, const char* typeName, const luaL_Reg* functions,
                         lua_CFunction construct) {
    luaL_newmetatable(L, typeName);
    luaL_register(L, nullptr, functions);
    lua_pushvalue(L, -1);
    // Pointing __index at the table itself lets userdata with this metatable find its methods.
    lua_setfield(L, -2, "__index");
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, construct);
    lua_pushcclosure(L, callModule, 1);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -2);
    storeLoaded(L, name);
    return 1;
}

} // namespace pb
