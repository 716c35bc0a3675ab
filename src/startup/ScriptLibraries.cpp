#include "startup/ScriptLibraries.h"

#include <lua.hpp>

#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaState.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/struct/StructLib.h"
#include "startup/LuaConst.h"
#include "startup/ScriptLoader.h"

namespace startup {

// Openers of the libraries from Debian's Lua packages, linked in from their static archives.
extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

void ScriptLibraries::open(lua::LuaState& state, LuaConst& settings, ScriptLoader& loader) {
    for (lua_CFunction opener : {luaopen_pb_io, luaopen_pb_conv, luaopen_pb_buffer, luaopen_pb_slice, luaopen_pb}) {
        state.openLibrary(opener);
    }
    state.openLibrary(luaopen_struct);
    state.openLibrary(luaopen_lpeg);
    state.openLibrary(luaopen_cjson, "cjson");
    state.openLibrary(luaopen_cjson_safe, "cjson.safe");
    if (settings.openLuaSocket) {
        // "socket.l" is the name the scripts require the core by, not LuaSocket's own "socket.core".
        state.preload("socket.l", luaopen_socket_core);
        state.preload("mime.core", luaopen_mime_core);
    }
    if (settings.openLuaDebugger) openDebugger(state, settings, loader);
}

void ScriptLibraries::openDebugger(lua::LuaState& state, const LuaConst& settings, ScriptLoader& loader) {
    const std::string dir = settings.zbsDir;
    if (!engine::FileSystem::directoryExists(dir)) {
        engine::Log::warning("ZeroBraneStudio not install or LuaConst.zbsDir not right");
        return;
    }
    if (!settings.openLuaSocket) {
        state.preload("socket.l", luaopen_socket_core);
        state.preload("mime.core", luaopen_mime_core);
    }
    loader.addSearchPath(dir + (dir.back() == '/' ? "" : "/") + "?.lua");
    state.doString("DebugServerIp = 'localhost'");
}

} // namespace startup
