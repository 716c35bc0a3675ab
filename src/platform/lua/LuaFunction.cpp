#include "platform/lua/LuaFunction.h"

#include <lua.hpp>

#include <exception>

#include "platform/lua/LuaError.h"
#include "platform/lua/StackGuard.h"

namespace lua {

LuaFunction::Frame::Frame(const LuaFunction& function, int argCount) : L_(function.state()), top_(0) {
    if (!L_) {
        if (function.orphaned()) throw engine::CallbackGone(DiscardedMessage);
        throw Error(ReleasedMessage);
    }
    top_ = lua_gettop(L_);
    if (!lua_checkstack(L_, argCount + CallHeadroom)) throw Error("stack overflow");
    function.push(L_);
}

LuaFunction::Frame::~Frame() {
    if (!L_) return;
    if constexpr (StackChecks) {
        const int top = lua_gettop(L_);
        if (resultsTop_ >= 0 && top != resultsTop_ && !StackGuard::unwinding()) {
            stackSlip("reading the results of a call into Lua", top, resultsTop_);
        }
    }
    lua_settop(L_, top_);
}

void LuaFunction::Frame::run(int argCount, int resultCount) {
    if constexpr (StackChecks) {
        const int pushed = top_ + 1 + argCount;
        if (lua_gettop(L_) != pushed) stackSlip("pushing the arguments of a call into Lua", lua_gettop(L_), pushed);
    }
    if (lua_pcall(L_, argCount, resultCount, 0) != 0) {
        const char* message = lua_tostring(L_, -1);
        std::string text = message ? message : "error object is not a string";
        lua_settop(L_, top_);
        throw Error(text);
    }
    resultsTop_ = top_ + resultCount;
}

} // namespace lua
