#pragma once
#include <memory>
#include <string>

#include "BenchFolder.h"
#include "platform/engine/Engine.h"

namespace startup {
class LuaClient;
}
struct lua_State;

// The script host as a game runs it: an engine over fresh folders, "Main.lua" (given) read from
// the script folder, and LuaClient on a scene object, created and past its first frame. The log
// is quiet while it lives.
class ScriptHostBed {
public:
    explicit ScriptHostBed(const std::string& mainLua, const std::string& name = "gc-host-bench");
    ~ScriptHostBed();

    engine::Engine& engine() { return *engine_; }
    startup::LuaClient& host() { return *host_; }
    lua_State* L() const;
    void frame(double seconds = 1.0 / 60) { engine_->step(seconds); }
    // Runs Lua source in the host's state; throws on a Lua error.
    void run(const std::string& source) const;

private:
    BenchFolder folder_;
    std::unique_ptr<engine::Engine> engine_;
    startup::LuaClient* host_ = nullptr;
};
