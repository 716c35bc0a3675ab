/*
 * Gathers the rarely taken paths of a call into Lua: the exceptions for an absent reference, a
 * stack that cannot grow and an error raised by Lua, and the reports of stack slips.
 */
#include "platform/lua/LuaFunction.h"

#include <lua.hpp>

#include <exception>

#include "platform/lua/ErrorReport.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/StackGuard.h"

namespace lua {

void LuaFunction::Frame::refuse(const LuaFunction& function) {
    if (function.orphaned()) throw engine::CallbackGone(DiscardedMessage);
    throw Error(ReleasedMessage);
}

void LuaFunction::Frame::overflow() { throw Error("stack overflow"); }

void LuaFunction::Frame::fail() {
    // The text is read first, because the settop drops the error value it comes from.
    std::string text = ErrorReport::messageOf(L_, -1);
    lua_settop(L_, top_);
    throw Error(text, ErrorReport::takeTraceback(L_));
}

void LuaFunction::Frame::argumentsSlipped(int argCount) const {
    stackSlip("pushing the arguments of a call into Lua", lua_gettop(L_), top_ + 2 + argCount);
}

void LuaFunction::Frame::resultsSlipped() const {
    if (!StackGuard::unwinding()) stackSlip("reading the results of a call into Lua", lua_gettop(L_), resultsTop_);
}

} // namespace lua
