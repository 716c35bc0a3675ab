#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace startup {

// The script-loading switches and folders of one engine (an engine service), made from its
// locations when the engine is set up; the scripts can read and write every one. A change to `zip`
// or the folders applies from the next script state (a restart).
class LuaConst {
public:
    static LuaConst& install(engine::Engine& engine);
    // The engine's switches; throws engine::ServiceMissing before install.
    static LuaConst& of(engine::Engine& engine);

    explicit LuaConst(engine::Engine& engine);

    std::string luaDir;        // application data path + "/Lua": development scripts
    std::string bindkitDir;    // application data path + the binding runtime's script folder
    std::string protoFileDir;  // the built-in resource directory
    bool zip = true;           // true: scripts are read from script bundles
    std::string osDir = "Android";  // folder of the script bundles and name of their manifest
    std::string luaResDir;     // "{persistent}/{osDir}/Lua": the script folder of directory mode
    std::string zbsDir;        // luaResDir + "/mobdebug/": the remote debugger's scripts
    bool openLuaSocket = true;     // true: LuaSocket is preloaded
    bool openLuaDebugger = false;  // false: no remote debugger
};

} // namespace startup
