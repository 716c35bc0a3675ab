#include "platform/lua/LuaFunction.h"

#include <lua.hpp>

#include "platform/lua/LuaError.h"

namespace lua {

LuaFunction::Frame::Frame(const LuaFunction& function, int argCount) : L_(function.state()), top_(0) {
    if (!L_) throw Error(ReleasedMessage);
    top_ = lua_gettop(L_);
    // Room for the arguments and a few slots more, as every call into Lua asks.
    if (!lua_checkstack(L_, argCount + 6)) throw Error("stack overflow");
    function.push(L_);
}

LuaFunction::Frame::~Frame() {
    if (L_) lua_settop(L_, top_);
}

void LuaFunction::Frame::run(int argCount, int resultCount) {
    if (lua_pcall(L_, argCount, resultCount, 0) != 0) {
        const char* message = lua_tostring(L_, -1);
        std::string text = message ? message : "error object is not a string";
        lua_settop(L_, top_);
        throw Error(text);
    }
}

} // namespace lua
