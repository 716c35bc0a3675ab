#include "startup/LuaConst.h"

#include "platform/engine/Engine.h"

namespace startup {

struct LuaConst::Values {
    std::string luaDir;
    std::string bindkitDir;
    std::string protoFileDir;
    bool zip = true;
    std::string osDir = "Android";
    std::string luaResDir;
    std::string zbsDir;
    bool openLuaSocket = true;
    bool openLuaDebugger = false;
};

// The class's fields, kept by the running engine and filled from its locations on first use.
LuaConst::Values& LuaConst::values() {
    engine::Engine& engine = engine::Engine::current();
    if (auto values = engine.findService<Values>()) return *values;
    const engine::Application& app = engine.application();
    auto fresh = std::make_shared<Values>();
    fresh->luaDir = app.appResourcesPath() + "/Lua";
    fresh->bindkitDir = app.appResourcesPath() + "/Bindings/Lua";
    fresh->protoFileDir = app.streamingAssetsPath();
    fresh->luaResDir = app.persistentDir() + "/" + fresh->osDir + "/Lua";
    fresh->zbsDir = fresh->luaResDir + "/mobdebug/";
    engine.attachService(fresh);
    return *fresh;
}

std::string& LuaConst::luaDir() { return values().luaDir; }
std::string& LuaConst::bindkitDir() { return values().bindkitDir; }
std::string& LuaConst::protoFileDir() { return values().protoFileDir; }
bool& LuaConst::zip() { return values().zip; }
std::string& LuaConst::osDir() { return values().osDir; }
std::string& LuaConst::luaResDir() { return values().luaResDir; }
std::string& LuaConst::zbsDir() { return values().zbsDir; }
bool& LuaConst::openLuaSocket() { return values().openLuaSocket; }
bool& LuaConst::openLuaDebugger() { return values().openLuaDebugger; }

} // namespace startup
