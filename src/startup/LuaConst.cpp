#include "startup/LuaConst.h"

#include "platform/engine/Engine.h"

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

LuaConst::Values& LuaConst::values() {
    auto& v = slot();
    if (!v) {
        const engine::Application& app = engine::Engine::current().application();
        Values fresh;
        fresh.luaDir = app.appResourcesPath() + "/Lua";
        fresh.bindkitDir = app.appResourcesPath() + "/Bindings/Lua";
        fresh.protoFileDir = app.streamingAssetsPath();
        fresh.luaResDir = app.persistentDir() + "/" + fresh.osDir + "/Lua";
        fresh.zbsDir = fresh.luaResDir + "/mobdebug/";
        v = std::move(fresh);
    }
    return *v;
}

// The class's static fields, filled from the running engine on first use.
std::optional<LuaConst::Values>& LuaConst::slot() {
    static std::optional<Values> values;
    return values;
}

void LuaConst::reset() { slot().reset(); }

std::string& LuaConst::luaDir() { return values().luaDir; }
std::string& LuaConst::bindkitDir() { return values().bindkitDir; }
std::string& LuaConst::protoFileDir() { return values().protoFileDir; }
bool& LuaConst::zip() { return values().zip; }
std::string& LuaConst::osDir() { return values().osDir; }
std::string& LuaConst::luaResDir() { return values().luaResDir; }
std::string& LuaConst::zbsDir() { return values().zbsDir; }
bool& LuaConst::openLuaSocket() { return values().openLuaSocket; }
bool& LuaConst::openLuaDebugger() { return values().openLuaDebugger; }
