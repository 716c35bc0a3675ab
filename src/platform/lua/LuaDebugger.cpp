/*
 * Gives scripts three log functions, each an instantiation of one template at a fixed level, which
 * lets argumentText build the line and hands it to the engine log.
 */
#include "platform/lua/LuaDebugger.h"

#include <lua.hpp>

#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "platform/lua/LuaState.h"

namespace lua {

namespace {

// The arguments' text forms joined by tabs, written at `level`.
template <engine::LogLevel Level>
int writeLog(lua_State* L) {
    std::size_t size = 0;
    const char* text = argumentText(L, &size);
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
    // Goes into the value the binder left beneath the new table, so a module must be on top on
    // entry.
    lua_setfield(L, -2, "Debugger");
}

} // namespace lua
