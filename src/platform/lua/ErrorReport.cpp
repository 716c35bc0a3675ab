/*
 * Turns any value raised as a Lua error into text and captures the traceback while the failing
 * frames still exist. Both message handlers take the same path: they show the raw value to a
 * watching runtime, convert it through messageOf, then take a traceback. They differ in where the
 * trace goes: handler leaves it with the Runtime for a later takeTraceback, while the closure made
 * by reporterFor sends it straight to the engine.
 */
#include "platform/lua/ErrorReport.h"

#include <lua.hpp>

#include <cstdio>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/Runtime.h"

namespace lua {

namespace {

// Passing the length keeps embedded zero bytes. A number is turned into a string in its stack
// slot; a value that is neither gives an empty string.
std::string textAt(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

std::string article(const char* typeName) {
    const char first = typeName[0];
    const bool vowel = first == 'a' || first == 'e' || first == 'i' || first == 'o' || first == 'u';
    return std::string(vowel ? "an " : "a ") + typeName;
}

} // namespace

std::string ErrorReport::messageOf(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) return textAt(L, index);
    return scriptPlace(L) + describeValue(L, index);
}

// What tostring would give, without letting a faulty __tostring raise a second error.
std::string ErrorReport::describeValue(lua_State* L, int index) {
    // The pushes below would shift a relative index, so it is made absolute: -1 with three values
    // on the stack becomes 3. Pseudo-indices stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    const int type = lua_type(L, index);
    if (type == LUA_TNIL || type == LUA_TNONE) return "error object is nil";
    const std::string kind = "error object is " + article(lua_typename(L, type));
    if (!lua_checkstack(L, 4)) return kind;
    if (luaL_getmetafield(L, index, "__tostring")) {
        lua_pushvalue(L, index);
        // The call replaces the metamethod and its argument by one value, result or error, so a
        // single pop restores the stack on either path.
        if (lua_pcall(L, 1, 1, 0) != 0) {
            const std::string failure = lua_type(L, -1) == LUA_TSTRING ? textAt(L, -1) : "an error that is no string";
            lua_pop(L, 1);
            return kind + " (its __tostring failed: " + failure + ")";
        }
        const bool isText = lua_type(L, -1) == LUA_TSTRING;
        const std::string text = isText ? textAt(L, -1) : std::string();
        lua_pop(L, 1);
        return isText ? kind + ": " + text : kind + " (its __tostring gave no string)";
    }
    if (type == LUA_TBOOLEAN) return kind + ": " + (lua_toboolean(L, index) ? "true" : "false");
    char address[32];
    std::snprintf(address, sizeof address, "%p", lua_topointer(L, index));
    return kind + ": " + lua_typename(L, type) + ": " + address;
}

// "file:line: " of the innermost Lua function on L's stack, where error() was called.
int ErrorReport::handler(lua_State* L) {
    try {
        Runtime* runtime = Runtime::find(L);
        // Those who watch raises (a debugger) see the error first, its value on top and the
        // raising frame above this handler.
        if (runtime && runtime->raisesWatched()) runtime->raised(L, 1);
        std::string message = messageOf(L, 1);
        if (runtime && lua_checkstack(L, 2)) {
            // Level 1 leaves this handler itself out of the trace and starts at the function that
            // raised.
            luaL_traceback(L, L, nullptr, 1);
            runtime->noteTraceback(textAt(L, -1));
            lua_pop(L, 1);
        }
        lua_pushlstring(L, message.data(), message.size());
    } catch (const std::exception&) {
        lua_settop(L, 1);  // no memory for the text: the value goes on as it is
    }
    return 1;
}

int ErrorReport::reporterFor(lua_State* L) {
    luaL_checkstring(L, 1);
    // Drops extra arguments so that the context string is on top, where the closure takes it as
    // its upvalue.
    lua_settop(L, 1);
    lua_pushcclosure(L, &ErrorReport::report, 1);
    return 1;
}

// Runs as the message handler, before the stack unwinds. Without a Runtime nothing is reported,
// but the text is still returned.
int ErrorReport::report(lua_State* L) {
    try {
        Runtime* runtime = Runtime::find(L);
        if (runtime && runtime->raisesWatched()) runtime->raised(L, 1);
        std::string message = messageOf(L, 1);
        if (runtime && lua_checkstack(L, 2)) {
            luaL_traceback(L, L, nullptr, 1);
            const std::string traceback = textAt(L, -1);
            lua_pop(L, 1);
            runtime->engine().reportError(textAt(L, lua_upvalueindex(1)) + message, traceback);
        }
        lua_pushlstring(L, message.data(), message.size());
    } catch (const std::exception&) {
        lua_settop(L, 1);  // no memory for the report: the value goes on as it is
    }
    return 1;
}

std::string ErrorReport::takeTraceback(lua_State* L) {
    Runtime* runtime = Runtime::find(L);
    return runtime ? runtime->takeTraceback() : std::string();
}

std::string ErrorReport::tracebackOf(lua_State* L, lua_State* co) {
    if (!lua_checkstack(L, 2)) return {};
    // Level 0 keeps the coroutine's innermost frame, since no handler runs on top of it. The text
    // lands on L, so co's stack stays unchanged.
    luaL_traceback(L, co, nullptr, 0);
    std::string text = textAt(L, -1);
    lua_pop(L, 1);
    return text;
}

} // namespace lua
