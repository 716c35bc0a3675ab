#pragma once

namespace lua {

// The runtime's own Lua sources (scripts/*.lua beside this file), embedded at build time.
class BootstrapScript {
public:
    // The class machinery, run when a state is made: returns { newClass, setCall, setIndexer }.
    static const char* core();
    // The bootstrap run by LuaState::start(): value classes, beat events, coroutine helpers, IsNull;
    // returns the table of value classes by name.
    static const char* bootstrap();
    // The chunk name the bootstrap runs under: the runtime's code, not a script of the game.
    static constexpr const char* bootstrapChunk = "@bootstrap.lua";
};

} // namespace lua
