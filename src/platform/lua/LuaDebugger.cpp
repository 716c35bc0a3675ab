#include "platform/lua/LuaDebugger.h"

#include <lua.hpp>

#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"

namespace lua {

namespace {

// The arguments' text forms joined by tabs, written at `level`.
template <engine::LogLevel Level>
int writeLog(lua_State* L) {
    const int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    std::size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    engine::Log::write(Level, std::string_view(text, size));
    return 0;
}

} // namespace

void LuaDebugger::Register(Binder& binder) {
    lua_State* L = binder.L();
    lua_newtable(L);
    lua_pushcfunction(L, &writeLog<engine::LogLevel::Info>);
    lua_setfield(L, -2, "Log");
    lua_pushcfunction(L, &writeLog<engine::LogLevel::Warning>);
    lua_setfield(L, -2, "LogWarning");
    lua_pushcfunction(L, &writeLog<engine::LogLevel::Error>);
    lua_setfield(L, -2, "LogError");
    lua_setfield(L, -2, "Debugger");
}

} // namespace lua
