#pragma once
#include <string>

namespace startup {

// The script-loading switches and folders. Each engine has its own set, made from its locations
// on first use (an engine must be running); the scripts can read and write every one.
class LuaConst {
public:
    static std::string& luaDir();        // application data path + "/Lua": development scripts
    static std::string& bindkitDir();    // application data path + the binding runtime's script folder
    static std::string& protoFileDir();  // the built-in resource directory
    static bool& zip();                  // true: scripts are read from script bundles
    static std::string& osDir();         // "Android": folder of the script bundles and name of their manifest
    static std::string& luaResDir();     // "{persistent}/{osDir}/Lua": the script folder of directory mode
    static std::string& zbsDir();        // luaResDir + "/mobdebug/": the remote debugger's scripts
    static bool& openLuaSocket();        // true: LuaSocket is preloaded
    static bool& openLuaDebugger();      // false: no remote debugger

private:
    struct Values;
    static Values& values();
};

} // namespace startup
