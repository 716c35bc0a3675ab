#pragma once
#include <string>

struct lua_State;

namespace lua {

// What a Lua error value tells C++ callers and the log. Scripts may raise any value: a string, a
// table (with or without __tostring), nil. Each becomes text that says what it was and where.
class ErrorReport {
public:
    // The error value at `index` of L as text: a string or a number as it is, every byte of it;
    // nil as "error object is nil"; any other value as "error object is a table: " and its
    // tostring (guarded: "error object is a table (its __tostring failed: …)"), each with the place
    // of L's innermost Lua function in front ("Main.lua:3: "), as error() puts it before a string.
    static std::string messageOf(lua_State* L, int index);
    // The message handler of the protected calls that C++ makes (see Runtime::pushErrorHandler):
    // replaces the error value by messageOf's text and notes where it was raised for
    // takeTraceback(). Never raises.
    static int handler(lua_State* L);
    // reporterFor(context): a message handler for xpcall that reports the error to the engine
    // right where it is raised (context in front of messageOf's text, the traceback as its
    // trace), so that no Lua code runs before the report. Returns the text.
    static int reporterFor(lua_State* L);
    // The traceback the handler noted last in L's state, taken (empty when none was noted).
    static std::string takeTraceback(lua_State* L);
    // The traceback of a coroutine that died of an error (its frames are still there), pushed
    // through L, a thread of the same state.
    static std::string tracebackOf(lua_State* L, lua_State* co);

private:
    static int report(lua_State* L);
    static std::string describeValue(lua_State* L, int index);
};

} // namespace lua
