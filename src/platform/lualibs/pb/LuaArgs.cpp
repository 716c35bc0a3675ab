#include "platform/lualibs/pb/LuaArgs.h"

#include <cmath>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/LuaFault.h"

namespace pb {

namespace {

constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

} // namespace

// ---- readings of integers ----

std::optional<std::int64_t> LuaArgs::asSigned(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        const double n = lua_tonumber(L, index);
        if (n != std::floor(n) || n < -kTwoPow63 || n >= kTwoPow63) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    const Int64Value::Value v = Int64Value::read(L, index);
    if (v.kind == Int64Value::Kind::Signed) return static_cast<std::int64_t>(v.bits);
    if (v.kind == Int64Value::Kind::Unsigned && v.bits <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(v.bits);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> LuaArgs::asUnsigned(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        const double n = lua_tonumber(L, index);
        if (n != std::floor(n) || n < 0 || n >= kTwoPow64) return std::nullopt;
        return static_cast<std::uint64_t>(n);
    }
    const Int64Value::Value v = Int64Value::read(L, index);
    if (v.kind == Int64Value::Kind::Unsigned) return v.bits;
    if (v.kind == Int64Value::Kind::Signed && static_cast<std::int64_t>(v.bits) >= 0) return v.bits;
    return std::nullopt;
}

std::optional<std::uint64_t> LuaArgs::asBits(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TNUMBER && lua_tonumber(L, index) < 0) {
        const std::optional<std::int64_t> s = asSigned(L, index);
        if (!s) return std::nullopt;
        return static_cast<std::uint64_t>(*s);
    }
    const Int64Value::Value v = Int64Value::read(L, index);
    if (v.kind != Int64Value::Kind::None) return v.bits;
    return asUnsigned(L, index);
}

// ---- argument checks ----

const char* LuaArgs::typeName(lua_State* L, int index) { return lua_typename(L, lua_type(L, index)); }

void LuaArgs::fail(int arg, const std::string& problem) const {
    throw LuaFault("bad argument #" + std::to_string(arg) + " to '" + function_ + "' (" + problem + ")");
}

void LuaArgs::typeError(int arg, const char* expected) const {
    fail(arg, std::string(expected) + " expected, got " + (lua_isnone(L_, arg) ? "no value" : typeName(L_, arg)));
}

std::string_view LuaArgs::string(int arg) const {
    if (lua_type(L_, arg) != LUA_TSTRING) typeError(arg, "string");
    std::size_t length = 0;
    const char* data = lua_tolstring(L_, arg, &length);
    return {data, length};
}

std::string_view LuaArgs::optString(int arg, std::string_view fallback) const {
    return isNone(arg) ? fallback : string(arg);
}

double LuaArgs::number(int arg) const {
    if (lua_type(L_, arg) != LUA_TNUMBER) typeError(arg, "number");
    return lua_tonumber(L_, arg);
}

std::int64_t LuaArgs::integer(int arg, std::int64_t min, std::int64_t max) const {
    const int type = lua_type(L_, arg);
    if (type != LUA_TNUMBER && type != Int64Value::kCdataType) typeError(arg, "integer");
    const std::optional<std::int64_t> value = asSigned(L_, arg);
    if (!value) fail(arg, "number has no integer representation");
    if (*value < min || *value > max) {
        fail(arg, "value out of range " + std::to_string(min) + ".." + std::to_string(max));
    }
    return *value;
}

std::int64_t LuaArgs::optInteger(int arg, std::int64_t fallback, std::int64_t min, std::int64_t max) const {
    return isNone(arg) ? fallback : integer(arg, min, max);
}

void LuaArgs::table(int arg) const {
    if (lua_type(L_, arg) != LUA_TTABLE) typeError(arg, "table");
}

} // namespace pb
