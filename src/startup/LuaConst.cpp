#include "startup/LuaConst.h"

#include "platform/engine/Engine.h"

namespace startup {

LuaConst& LuaConst::install(engine::Engine& engine) { return engine.services().emplace<LuaConst>(engine); }

LuaConst& LuaConst::of(engine::Engine& engine) { return engine.services().get<LuaConst>(); }

LuaConst::LuaConst(engine::Engine& engine) {
    const engine::Application& app = engine.application();
    luaDir = app.appResourcesPath() + "/Lua";
    bindkitDir = app.appResourcesPath() + "/Bindings/Lua";
    protoFileDir = app.streamingAssetsPath();
    luaResDir = app.persistentDir() + "/" + osDir + "/Lua";
    zbsDir = luaResDir + "/mobdebug/";
}

} // namespace startup
