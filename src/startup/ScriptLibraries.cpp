#include "startup/ScriptLibraries.h"

#include <lua.hpp>

#include <filesystem>
#include <string>

#include "platform/debugger/DebugServer.h"
#include "platform/engine/Engine.h"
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

namespace {

#ifndef GC_LUAJIT_MODULES
#define GC_LUAJIT_MODULES ""
#endif

// LuaJIT's tools written in Lua (the profiler front jit.p, the trace lister jit.v, jit.dump and
// what they use) live beside the library, outside the game's script places: each module found
// there is preloaded, so `require "jit.p"` finds it while the search paths stay the game's own.
void preloadJitModules(lua::LuaState& state) {
    const std::filesystem::path folder = std::filesystem::path(GC_LUAJIT_MODULES) / "jit";
    std::error_code error;
    std::string loaders;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".lua") continue;
        loaders += "package.preload['jit." + entry.path().stem().string() + "'] = from([==[" + entry.path().string() +
                   "]==])\n";
    }
    if (loaders.empty()) return;
    state.doString(
        "local function from(file) return function(...) return assert(loadfile(file))(...) end end\n" + loaders,
        "=jit modules");
}

// A second game on the same machine may hold the port: its scripts then run without a debugger.
void serveDebugger(lua::LuaState& state) {
    engine::Engine& engine = state.engine();
    debugger::DebugServer* server = debugger::DebugServer::find(engine);
    if (!server) {
        try {
            server = &debugger::DebugServer::install(engine, debugger::DebugServer::defaultPort);
        } catch (const std::runtime_error& e) {
            engine::Log::warning(std::string(e.what()) + "; the scripts run without a debugger");
            return;
        }
    }
    server->adopt(state);
}

} // namespace

void ScriptLibraries::open(lua::LuaState& state, LuaConst& settings, ScriptLoader& loader) {
    for (lua_CFunction opener : {luaopen_pb_io, luaopen_pb_conv, luaopen_pb_buffer, luaopen_pb_slice, luaopen_pb}) {
        state.openLibrary(opener);
    }
    preloadJitModules(state);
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
    serveDebugger(state);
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
