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

void ScriptLibraries::open(lua::LuaState& state) {
    for (lua_CFunction opener : {luaopen_pb_io, luaopen_pb_conv, luaopen_pb_buffer, luaopen_pb_slice, luaopen_pb}) {
        state.openLibrary(opener);
    }
    state.openLibrary(luaopen_struct);
    state.openLibrary(luaopen_lpeg);
    state.openLibrary(luaopen_cjson, "cjson");
    state.openLibrary(luaopen_cjson_safe, "cjson.safe");
    if (LuaConst::openLuaSocket()) {
        LuaConst::openLuaSocket() = true;
        // "socket.l" is the name the scripts require the core by, not LuaSocket's own "socket.core".
        state.preload("socket.l", luaopen_socket_core);
        state.preload("mime.core", luaopen_mime_core);
    }
    if (LuaConst::openLuaDebugger()) openDebugger(state);
}

void ScriptLibraries::openDebugger(lua::LuaState& state) {
    const std::string dir = LuaConst::zbsDir();
    if (!engine::FileSystem::directoryExists(dir)) {
        engine::Log::warning("ZeroBraneStudio not install or LuaConst.zbsDir not right");
        return;
    }
    if (!LuaConst::openLuaSocket()) {
        state.preload("socket.l", luaopen_socket_core);
        state.preload("mime.core", luaopen_mime_core);
    }
    ScriptLoader::obtain().addSearchPath(dir + (dir.back() == '/' ? "" : "/") + "?.lua");
    state.doString("DebugServerIp = 'localhost'");
}

} // namespace startup
