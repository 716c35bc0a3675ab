#include "platform/lualibs/pb/LuaModule.h"

namespace pb {

int LuaModule::open(lua_State* L, const char* name, const luaL_Reg* functions) {
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
    return 1;
}

void LuaModule::defineClass(lua_State* L, const char* typeName, const luaL_Reg* methods) {
    if (luaL_newmetatable(L, typeName) != 0) {
        luaL_register(L, nullptr, methods);
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
    }
    lua_pop(L, 1);
}

} // namespace pb
