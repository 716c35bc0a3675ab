#include "platform/lualibs/pb/LuaArgs.h"

#include <cstring>

#include "platform/lualibs/pb/LuaBytes.h"
#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/LuaInteger.h"

namespace pb {

const char* LuaArgs::typeName(lua_State* L, int index) {
    return lua_isnone(L, index) ? "no value" : lua_typename(L, lua_type(L, index));
}

// The same text and argument count as luaL_argerror: a method call does not count self.
void LuaArgs::fail(int arg, const std::string& problem) const {
    std::string name = function_;
    lua_Debug ar;
    // Level 0 is the running C function. A call through pcall leaves no name to find, and
    // function_ is used then.
    if (lua_getstack(L_, 0, &ar) != 0 && lua_getinfo(L_, "n", &ar) != 0) {
        if (ar.name != nullptr) name = ar.name;
        // In obj:f(x) the object is argument 1, so a fault in argument 2 is reported as #1. The
        // decrement runs only for method calls, and reaching 0 means that self was the bad one.
        if (ar.namewhat != nullptr && std::strcmp(ar.namewhat, "method") == 0 && --arg == 0) {
            throw LuaFault("calling '" + name + "' on bad self (" + problem + ")");
        }
    }
    throw LuaFault("bad argument #" + std::to_string(arg) + " to '" + name + "' (" + problem + ")");
}

void LuaArgs::typeError(int arg, const char* expected) const {
    fail(arg, std::string(expected) + " expected, got " + typeName(L_, arg));
}

std::string_view LuaArgs::string(int arg) const {
    // Numbers are refused, as lua_tolstring would convert them to strings in place on the stack.
    // The view points into Lua's memory and holds only while the string stays reachable.
    if (lua_type(L_, arg) != LUA_TSTRING) typeError(arg, "string");
    std::size_t length = 0;
    const char* data = lua_tolstring(L_, arg, &length);
    return {data, length};
}

std::string_view LuaArgs::optString(int arg, std::string_view fallback) const {
    return isNone(arg) ? fallback : string(arg);
}

std::string_view LuaArgs::bytes(int arg) const {
    const std::optional<std::string_view> view = LuaBytes::view(L_, arg);
    if (!view) typeError(arg, LuaBytes::kExpected);
    return *view;
}

double LuaArgs::number(int arg) const {
    if (lua_type(L_, arg) != LUA_TNUMBER && !(lua_type(L_, arg) == LUA_TSTRING && lua_isnumber(L_, arg))) {
        typeError(arg, "number");
    }
    return lua_tonumber(L_, arg);
}

std::int64_t LuaArgs::integer(int arg, std::int64_t min, std::int64_t max) const {
    const int type = lua_type(L_, arg);
    if (type != LUA_TNUMBER && type != LUA_TSTRING && type != LuaInteger::kCdataType) typeError(arg, "number");
    const std::optional<LuaInteger::Value> value = LuaInteger::read(L_, arg);
    if (!value) typeError(arg, "number");
    if (!value->integral || !value->fits64()) fail(arg, "number has no integer representation");
    if (!value->within(min, static_cast<std::uint64_t>(max))) {
        fail(arg, "value out of range " + std::to_string(min) + ".." + std::to_string(max));
    }
    return static_cast<std::int64_t>(value->bits());
}

std::int64_t LuaArgs::optInteger(int arg, std::int64_t fallback, std::int64_t min, std::int64_t max) const {
    return isNone(arg) ? fallback : integer(arg, min, max);
}

void LuaArgs::table(int arg) const {
    if (lua_type(L_, arg) != LUA_TTABLE) typeError(arg, "table");
}

} // namespace pb

namespace pb {

std::pair<std::size_t, std::size_t> LuaArgs::range(int firstArg, std::size_t size) const {
    const auto n = static_cast<std::int64_t>(size);
    std::int64_t i = optInteger(firstArg, 1, INT64_MIN / 2, INT64_MAX / 2);
    std::int64_t j = optInteger(firstArg + 1, -1, INT64_MIN / 2, INT64_MAX / 2);
    // Negative positions count from the end. With size 5, i = -3 becomes 3 and j = -1 becomes 5,
    // giving offset 2 and length 3.
    if (i < 0) i += n + 1;
    if (j < 0) j += n + 1;
    if (i < 1) i = 1;
    if (j > n) j = n;
    // An empty selection, such as i = 7 over 5 bytes, gives offset 0 and not a place past the end.
    if (i > j) return {0, 0};
    return {static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1)};
}

} // namespace pb
