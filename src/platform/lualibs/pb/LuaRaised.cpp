#include "platform/lualibs/pb/LuaRaised.h"

namespace pb {

namespace {

// The kept error value lives in the registry under the address of this object.
const char kErrorKey = 0;

} // namespace

void LuaRaised::call(lua_State* L, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, 0) == 0) return;
    lua_pushlightuserdata(L, const_cast<char*>(&kErrorKey));
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    throw LuaRaised();
}

void LuaRaised::pushError(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kErrorKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, const_cast<char*>(&kErrorKey));
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace pb
