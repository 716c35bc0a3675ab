#pragma once
#include <functional>

namespace engine {
class Engine;
}
namespace lua {
class LuaState;
}

namespace startup {

// Work a tool runs in every new script state of an engine before the game's scripts: the test kit
// loads a test file there, a replay seeds the random numbers. An engine service added only by
// such a tool; a game's run has none.
class ScriptStartHooks {
public:
    static ScriptStartHooks& install(engine::Engine& engine);
    // The engine's hooks, or nullptr when none were installed.
    static ScriptStartHooks* find(engine::Engine& engine);

    // Runs after the bindings, before "Main.lua" (also after each restart). What it throws ends
    // the start of the scripts as an error in Main.lua would.
    std::function<void(lua::LuaState&)> beforeMain;
};

} // namespace startup
