/*
 * Opens trace scopes around calls into Lua, labelled by where the called function is defined. Each
 * begin method works out a label and passes it to open(), which stores the trace and the scope's
 * place for the destructor to close. Scripts use the beginFromLua and endFromLua pair instead,
 * carrying the place between the two calls as a Lua number.
 */
#include "platform/lua/CallTrace.h"

#include <lua.hpp>

#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/Runtime.h"

namespace lua {

namespace {

const char* placeOfDebug(engine::Trace& trace, const lua_Debug& ar, const char* prefix) {
    if (ar.what && std::strcmp(ar.what, "C") == 0) return trace.intern(std::string(prefix) + "[C]");
    return trace.placeName(ar.source, ar.linedefined, prefix);
}

// Where the function at `index` of L is defined, as a trace names it.
const char* placeName(engine::Trace& trace, lua_State* L, int index, const char* prefix = "") {
    lua_Debug ar;
    lua_pushvalue(L, index);
    // The ">" option pops the pushed copy, so the stack ends as it began and the caller's own
    // value stays put.
    if (!lua_getinfo(L, ">S", &ar)) return "?";
    return placeOfDebug(trace, ar, prefix);
}

} // namespace

void CallTrace::beginCall(const RefSlot& slot) {
    engine::Trace& trace = slot.runtime()->engine().trace();
    lua_State* L = slot.thread();
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot.ref());
    // A callable table (a beat) has no place of its own: its scope is its caller's.
    const char* place = lua_isfunction(L, -1) ? placeName(trace, L, -1) : nullptr;
    lua_pop(L, 1);
    // With no scope opened, trace_ stays null and the destructor closes nothing.
    if (place) open(trace, "lua", place);
}

void CallTrace::beginByName(Runtime& runtime, const std::string& name) {
    engine::Trace& trace = runtime.engine().trace();
    lua_State* L = runtime.L();
    LuaState::pushDotted(L, name);
    const char* place = lua_isfunction(L, -1) ? placeName(trace, L, -1) : nullptr;
    lua_pop(L, 1);
    // A name that holds no function still gets a scope, under the bare name.
    open(trace, "lua", place ? trace.intern(name + " " + place) : trace.intern(name));
}

void CallTrace::beginResume(engine::Trace& trace, lua_State* co) {
    // The outermost frame is the coroutine's own function; one not started has it on its stack.
    constexpr const char* prefix = "resume ";
    lua_Debug ar;
    int level = 0;
    while (lua_getstack(co, level, &ar)) ++level;
    const char* place = nullptr;
    // The loop stops at the first level that does not exist, so with frames 0, 1 and 2 it leaves
    // level at 3 and the outermost frame is 2.
    if (level > 0 && lua_getstack(co, level - 1, &ar) && lua_getinfo(co, "S", &ar)) {
        place = placeOfDebug(trace, ar, prefix);
    } else if (lua_gettop(co) > 0 && lua_isfunction(co, 1)) {
        place = placeName(trace, co, 1, prefix);
    }
    open(trace, "coroutine", place ? place : "resume ?");
}

void CallTrace::open(engine::Trace& trace, const char* category, const char* name) {
    trace_ = &trace;
    place_ = trace.open(category, name);
}

std::string CallTrace::placeOf(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return "?";
    lua_Debug ar;
    lua_pushvalue(L, index);
    if (!lua_getinfo(L, ">S", &ar)) return "?";
    if (ar.what && std::strcmp(ar.what, "C") == 0) return "[C]";
    const char* source = ar.source ? ar.source : "?";
    // "@lua/Main.lua" becomes "lua/Main.lua"; a chunk without either mark has its source text as
    // its name, so the shortened form is used.
    const std::string file = source[0] == '@' || source[0] == '=' ? source + 1 : ar.short_src;
    return file + ":" + std::to_string(ar.linedefined);
}

// The trace is the closure's upvalue: the engine's, which outlives the state.
int CallTrace::beginFromLua(lua_State* L) {
    auto* trace = static_cast<engine::Trace*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Returning no value leaves the script with nil, which endFromLua ignores because it is not a
    // number.
    if (!trace || !trace->recording() || !lua_isfunction(L, 1)) return 0;
    const std::size_t place = trace->open("lua", placeName(*trace, L, 1));
    lua_pushnumber(L, static_cast<lua_Number>(place));
    return 1;
}

int CallTrace::endFromLua(lua_State* L) {
    auto* trace = static_cast<engine::Trace*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (trace && trace->recording() && lua_isnumber(L, 1)) trace->close(static_cast<std::size_t>(lua_tonumber(L, 1)));
    return 0;
}

} // namespace lua
