/*
 * Holds the failure paths of one protected call into Lua, from a refused reference to a stack that
 * is off.
 */
#include "platform/lua/LuaFunction.h"

#include <lua.hpp>

#include <exception>

#include "platform/lua/LuaError.h"
#include "platform/lua/StackGuard.h"

namespace lua {

void LuaFunction::Frame::refuse(const LuaFunction& function) {
    if (function.orphaned()) throw engine::CallbackGone(DiscardedMessage);
    throw Error(ReleasedMessage);
}

void LuaFunction::Frame::overflow() { throw Error("stack overflow"); }

void LuaFunction::Frame::fail() {
    const char* message = lua_tostring(L_, -1);
    // Copied first, because the message pointer is only good while the string stays on the stack.
    std::string text = message ? message : "error object is not a string";
    lua_settop(L_, top_);
    throw Error(text);
}

void LuaFunction::Frame::argumentsSlipped(int argCount) const {
    stackSlip("pushing the arguments of a call into Lua", lua_gettop(L_), top_ + 1 + argCount);
}

void LuaFunction::Frame::resultsSlipped() const {
    // Runs from the destructor, where a second exception during unwinding would end the program.
    if (!StackGuard::unwinding()) stackSlip("reading the results of a call into Lua", lua_gettop(L_), resultsTop_);
}

} // namespace lua
