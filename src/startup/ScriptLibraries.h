#pragma once

namespace lua {
class LuaState;
}

namespace startup {

class LuaConst;
class ScriptLoader;

// The native Lua libraries every script state gets, opened in a fixed order: the protocol-buffer
// openers, struct and LPeg, lua-cjson as "cjson" and "cjson.safe", the LuaSocket core preloaded as
// "socket.l" and its MIME core as "mime.core" (when LuaConst.openLuaSocket is on), and the remote
// debugger's set-up (when LuaConst.openLuaDebugger is on): the engine's script debugger serves
// the Debug Adapter Protocol (debugger::DebugServer, on its default port unless the runner serves
// one already), and the folder `zbsDir`, where there is one, is searched for scripts after the
// script folder.
class ScriptLibraries {
public:
    static void open(lua::LuaState& state, LuaConst& settings, ScriptLoader& loader);

private:
    static void openDebugger(lua::LuaState& state, const LuaConst& settings, ScriptLoader& loader);
};

} // namespace startup
