#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/Trace.h"
#include "platform/lua/Runtime.h"

struct lua_State;

namespace lua {

// Times a call into Lua as one scope of the engine's trace while a profile is taken, named by the
// place where the called function is defined ("lua/Main.lua:12"): a callback, a global function
// called by name, a beat's listener, a coroutine resumed. Off, making one tests one flag, inline.
class CallTrace {
public:
    // A call of the function a reference holds.
    explicit CallTrace(const std::shared_ptr<RefSlot>& slot) {
        if (slot && slot->tracing()) beginCall(*slot);
    }
    // A call of the global function `name` ("uiFuncCall lua/Main.lua:22").
    CallTrace(Runtime& runtime, const std::string& name) {
        if (runtime.tracing()) beginByName(runtime, name);
    }
    // The resumption of the coroutine `co` ("resume lua/Game.lua:140", after its outermost function).
    CallTrace(engine::Trace& trace, lua_State* co) {
        if (trace.recording()) beginResume(trace, co);
    }
    ~CallTrace() {
        if (trace_) trace_->close(place_);
    }
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    // Where the function at `index` of L is defined: "file:line" (the chunk name without its "@"),
    // or "[C]" for a C function.
    static std::string placeOf(lua_State* L, int index);

    // The bootstrap script's pair around each listener of a beat while a profile is taken:
    // begin(function) opens a scope named by the function and returns its place; end(place)
    // closes it (and what a failing listener left open inside it). C closures whose upvalue is
    // the engine's trace (a light userdata).
    static int beginFromLua(lua_State* L);
    static int endFromLua(lua_State* L);

private:
    void beginCall(const RefSlot& slot);
    void beginByName(Runtime& runtime, const std::string& name);
    void beginResume(engine::Trace& trace, lua_State* co);
    void open(engine::Trace& trace, const char* category, const char* name);

    engine::Trace* trace_ = nullptr;
    std::size_t place_ = 0;
};

} // namespace lua
