#pragma once
#include <stdexcept>
#include <string>

#include "platform/engine/ScriptError.h"

struct lua_State;

namespace lua {

// An error raised by Lua (its message as Lua gave it, with the traceback of where it was raised
// when a call from C++ caught it) or by the runtime on the way to or from Lua. Bound functions
// turn it back into a Lua error carrying the same message.
class Error : public engine::ScriptError {
public:
    using engine::ScriptError::ScriptError;
};

// A value of the wrong kind passed to a bound function: "{expected} expected, got {got}". The
// bound function reports it as "bad argument #{index} to '{function}' ({expected} expected, got {got})".
class ArgError : public Error {
public:
    ArgError(int index, const std::string& expected, const std::string& got)
        : Error(expected + " expected, got " + got), index_(index) {}
    int index() const { return index_; }
    // The argument the value was part of (an element of a list argument).
    void setIndex(int index) { index_ = index; }
    // The calling script's place ("Main.lua:12: "), which the message starts with; empty when
    // the error does not name one.
    const std::string& where() const { return where_; }

protected:
    struct Reason {};
    ArgError(int index, const std::string& reason, std::string where, Reason)
        : Error(reason), index_(index), where_(std::move(where)) {}

private:
    int index_;
    std::string where_;
};

// A word that names nothing of its kind, from a script: "Main.lua:12: bad argument #1 to 'Held'
// (unknown key 'lefty')". The place is the nearest Lua function on the stack with a line.
class UnknownNameError : public ArgError {
public:
    UnknownNameError(int index, const std::string& kind, const std::string& word, std::string where)
        : ArgError(index, "unknown " + kind + " '" + word + "'", std::move(where), Reason{}) {}
};

// "chunk:line: " of the nearest Lua function on L's stack that is at a line, or "".
std::string scriptPlace(lua_State* L);
// Throws UnknownNameError for the word given at `index`, with the calling script's place.
[[noreturn]] void throwUnknownName(lua_State* L, int index, const std::string& kind, const std::string& word);

// The type name shown in "expected, got" messages: a bound class's name for a handle (prefixed
// "destroyed " when its object is gone), otherwise Lua's own type name.
std::string typeNameAt(lua_State* L, int index);
// Throws ArgError(index, expected, typeNameAt(L, index)).
[[noreturn]] void throwArgError(lua_State* L, int index, const std::string& expected);

} // namespace lua
