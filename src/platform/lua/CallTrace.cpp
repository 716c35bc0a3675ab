#include "platform/lua/CallTrace.h"

#include <lua.hpp>

#include "platform/engine/Engine.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/Runtime.h"

namespace lua {

namespace {

engine::Trace* recordingTrace(Runtime* runtime) {
    if (!runtime) return nullptr;
    engine::Trace& trace = runtime->engine().trace();
    return trace.recording() ? &trace : nullptr;
}

std::string placeOfDebug(const lua_Debug& ar) {
    if (ar.what && std::string_view(ar.what) == "C") return "[C]";
    const char* source = ar.source ? ar.source : "?";
    std::string place = source[0] == '@' || source[0] == '=' ? source + 1 : ar.short_src;
    return place + ":" + std::to_string(ar.linedefined);
}

} // namespace

CallTrace::CallTrace(const LuaFunction& function) {
    const auto& slot = function.slot();
    engine::Trace* trace = slot ? recordingTrace(slot->runtime()) : nullptr;
    if (!trace) return;
    lua_State* L = slot->thread();
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot->ref());
    // A callable table (a beat) has no place of its own: its scope is its caller's.
    const bool callable = lua_isfunction(L, -1);
    const std::string place = callable ? placeOf(L, -1) : std::string();
    lua_pop(L, 1);
    if (callable) open(*trace, "lua", place);
}

CallTrace::CallTrace(LuaState& state, const std::string& name) {
    engine::Trace* trace = recordingTrace(&state.runtime());
    if (!trace) return;
    lua_State* L = state.L();
    LuaState::pushDotted(L, name);
    const std::string place = lua_isfunction(L, -1) ? name + " " + placeOf(L, -1) : name;
    lua_pop(L, 1);
    open(*trace, "lua", place);
}

CallTrace::CallTrace(engine::Trace& trace, lua_State* co) {
    if (!trace.recording()) return;
    // The outermost frame is the coroutine's own function; one not started has it on its stack.
    lua_Debug ar;
    int level = 0;
    while (lua_getstack(co, level, &ar)) ++level;
    std::string place = "?";
    if (level > 0 && lua_getstack(co, level - 1, &ar) && lua_getinfo(co, "S", &ar)) {
        place = placeOfDebug(ar);
    } else if (lua_gettop(co) > 0 && lua_isfunction(co, 1)) {
        place = placeOf(co, 1);
    }
    open(trace, "coroutine", "resume " + place);
}

CallTrace::~CallTrace() {
    if (trace_) trace_->close(place_);
}

void CallTrace::open(engine::Trace& trace, const char* category, const std::string& name) {
    trace_ = &trace;
    place_ = trace.open(category, trace.intern(name));
}

std::string CallTrace::placeOf(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return "?";
    lua_Debug ar;
    lua_pushvalue(L, index);
    if (!lua_getinfo(L, ">S", &ar)) return "?";
    return placeOfDebug(ar);
}

int CallTrace::beginFromLua(lua_State* L) {
    engine::Trace* trace = recordingTrace(Runtime::find(L));
    if (!trace || !lua_isfunction(L, 1)) return 0;
    const std::size_t place = trace->open("lua", trace->intern(placeOf(L, 1)));
    lua_pushnumber(L, static_cast<lua_Number>(place));
    return 1;
}

int CallTrace::endFromLua(lua_State* L) {
    engine::Trace* trace = recordingTrace(Runtime::find(L));
    if (trace && lua_isnumber(L, 1)) trace->close(static_cast<std::size_t>(lua_tonumber(L, 1)));
    return 0;
}

} // namespace lua
