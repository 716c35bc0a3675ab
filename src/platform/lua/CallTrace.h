#pragma once
#include <cstddef>
#include <string>

struct lua_State;

namespace engine {
class Trace;
}

namespace lua {

class LuaFunction;
class LuaState;

// Times a call into Lua as one scope of the engine's trace while a profile is taken, named by the
// place where the called function is defined ("Main.lua:12"): a callback, a global function
// called by name, a beat's listener, a coroutine resumed. Off, making one tests one flag.
class CallTrace {
public:
    // A call of the function a reference holds.
    explicit CallTrace(const LuaFunction& function);
    // A call of the global function `name` ("uiFuncCall Main.lua:22").
    CallTrace(LuaState& state, const std::string& name);
    // The resumption of the coroutine `co` ("resume Game.lua:140", after its outermost function).
    CallTrace(engine::Trace& trace, lua_State* co);
    ~CallTrace();
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    // Where the function at `index` of L is defined: "file:line" (the chunk name without its "@"),
    // or "[C]" for a C function.
    static std::string placeOf(lua_State* L, int index);

    // The bootstrap script's pair around each listener of a beat while a profile is taken:
    // begin(function) opens a scope named by the function and returns its place; end(place)
    // closes it (and what a failing listener left open inside it).
    static int beginFromLua(lua_State* L);
    static int endFromLua(lua_State* L);

private:
    void open(engine::Trace& trace, const char* category, const std::string& name);

    engine::Trace* trace_ = nullptr;
    std::size_t place_ = 0;
};

} // namespace lua
