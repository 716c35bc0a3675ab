/*
 * Builds a running script host in a temporary folder and tears it down again, with the
 * constructor's order putting files and settings in place before the steps that follow them.
 */
#include "ScriptHostBed.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaClient.h"
#include "startup/EngineSetup.h"
#include "startup/LuaConst.h"

ScriptHostBed::ScriptHostBed(const std::string& mainLua, const std::string& name) : folder_(name) {
    engine::Log::setConsole(false);
    folder_.write("builtin/version.txt", "1.0.0\n");
    engine_ = std::make_unique<engine::Engine>(
        engine::EngineConfig{folder_.path() + "/persistent", folder_.path() + "/builtin", folder_.path() + "/app"});
    startup::EngineSetup::install(*engine_);
    startup::LuaConst::of(*engine_).zip = false;
    // Written before the component is added and the first frame runs, so the script is already
    // there when the host starts.
    folder_.write("persistent/Android/Lua/Main.lua", mainLua);
    host_ = engine_->createObject("GameManager")->addComponent<startup::LuaClient>();
    frame();
}

ScriptHostBed::~ScriptHostBed() {
    // Destroyed explicitly so that teardown happens while the console is still off and before
    // folder_ deletes its files.
    engine_.reset();
    engine::Log::setConsole(true);
}

lua_State* ScriptHostBed::L() const { return startup::LuaClient::GetMainState(*engine_)->L(); }

void ScriptHostBed::run(const std::string& source) const {
    startup::LuaClient::GetMainState(*engine_)->doString(source);
}
