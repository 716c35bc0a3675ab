#pragma once
// Standard conversions between C++ values and Lua values. Rules that scripts see:
//  - numbers: Lua numbers; a numeric string is accepted where a number is expected. 16- and
//    32-bit integers are Lua numbers; int64_t / uint64_t are FFI cdata (see Int64.h), and a Lua
//    number is accepted for them.
//  - bool: true/false; nil reads as false.
//  - std::string: a Lua string; a number passes as its text, nil as the empty (absent) string
//    (std::optional<std::string> tells nil apart); a boolean, table or function is a type error
//    ("string expected, got boolean"); a framework object is "string expected, got {its class}".
//  - RawBytes: a Lua string holding the bytes. std::vector<std::uint8_t>: a byte array handle
//    (System.ByteArray) when pushed; a byte array handle or a Lua string when checked.
//  - std::vector<T>: a Lua array (1-based) of converted values, both ways.
//  - std::optional<T>: nil <-> nullopt.
//  - LuaFunction / LuaTable: a function / table or nil (absent reference).
//  - engine value types (Vector2/3/4, Quaternion, Color, Rect): the bootstrap script's classes.
//  - bound classes: see ConvertObject.h; delegates: see ConvertDelegate.h; engine tasks handed
//    to scripts: see ConvertTask.h.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/lua/ConvertFwd.h"
#include "platform/lua/Int64.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/RawBytes.h"

namespace lua {

// A Lua number as the integer type T: truncated toward zero, held to T's range, NaN as 0.
template <class T>
T integerFrom(double n) {
    if (std::isnan(n)) return 0;
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (n <= lo) return std::numeric_limits<T>::min();
    if (n >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(n);
}

// ---- nil ----

template <>
struct Convert<std::nullptr_t> {
    static void push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i); }
};
template <>
struct Convert<std::monostate> {
    static void push(lua_State* L, std::monostate) { lua_pushnil(L); }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i); }
};

// ---- booleans ----

template <>
struct Convert<bool> {
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool check(lua_State* L, int i) {
        if (lua_isboolean(L, i)) return lua_toboolean(L, i) != 0;
        if (lua_isnoneornil(L, i)) return false;
        throwArgError(L, i, "boolean");
    }
    static bool is(lua_State* L, int i) { return lua_isboolean(L, i) || lua_isnoneornil(L, i); }
};

// ---- numbers ----

template <class T>
inline constexpr bool IsWideInteger = std::is_integral_v<T> && sizeof(T) == 8;

template <class T>
struct Convert<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !IsWideInteger<T>>> {
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T check(lua_State* L, int i) {
        const lua_Number n = lua_tonumber(L, i);
        if (n == 0 && !lua_isnumber(L, i)) throwArgError(L, i, "number");
        if constexpr (std::is_integral_v<T>) {
            return integerFrom<T>(n);
        } else {
            return static_cast<T>(n);
        }
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
};

template <class T>
struct Convert<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static void push(lua_State* L, T v) { Convert<U>::push(L, static_cast<U>(v)); }
    static T check(lua_State* L, int i) { return static_cast<T>(Convert<U>::check(L, i)); }
    static bool is(lua_State* L, int i) { return Convert<U>::is(L, i); }
};

template <class T>
struct Convert<T, std::enable_if_t<IsWideInteger<T>>> {
    static void push(lua_State* L, T v) {
        if constexpr (std::is_signed_v<T>) {
            pushInt64(L, static_cast<std::int64_t>(v));
        } else {
            pushUInt64(L, static_cast<std::uint64_t>(v));
        }
    }
    static T check(lua_State* L, int i) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t v = 0;
            if (!toInt64(L, i, &v)) throwArgError(L, i, "int64");
            return static_cast<T>(v);
        } else {
            std::uint64_t v = 0;
            if (!toUInt64(L, i, &v)) throwArgError(L, i, "uint64");
            return static_cast<T>(v);
        }
    }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER || isInt64Cdata(L, i); }
};

// ---- strings ----

template <>
struct Convert<std::string> {
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string check(lua_State* L, int i);
    static bool is(lua_State* L, int i) {
        const int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TNUMBER || t == LUA_TNIL || t == LUA_TNONE;
    }
};
// A string that the operation hands on as a C string: a file path, a URL, a host or a method name
// for the native side. An embedded NUL byte would end it there without a word, so a string that
// holds one is refused: "bad argument #2 to 'WriteFile' (string without NUL bytes expected, got
// string with a NUL byte)". Otherwise it is taken as std::string is (a number as its text, nil
// as the empty string).
struct NulFreeString {
    std::string text;
    operator const std::string&() const { return text; }
};
template <>
struct Convert<NulFreeString> {
    static void push(lua_State* L, const NulFreeString& v) { Convert<std::string>::push(L, v.text); }
    static NulFreeString check(lua_State* L, int i);
    static bool is(lua_State* L, int i) { return Convert<std::string>::is(L, i); }
};
// A list of such strings, as the operation takes it.
std::vector<std::string> textsOf(const std::vector<NulFreeString>& list);

template <>
struct Convert<std::string_view> {
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};
template <>
struct Convert<const char*> {
    static void push(lua_State* L, const char* v) { v ? lua_pushstring(L, v) : lua_pushnil(L); }
};
template <>
struct Convert<char*> : Convert<const char*> {};
template <std::size_t N>
struct Convert<char[N]> {
    static void push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

template <>
struct Convert<RawBytes> {
    static void push(lua_State* L, const RawBytes& v) { lua_pushlstring(L, v.bytes.data(), v.bytes.size()); }
    static RawBytes check(lua_State* L, int i) { return {Convert<std::string>::check(L, i)}; }
    static bool is(lua_State* L, int i) { return Convert<std::string>::is(L, i); }
};

// ---- optional values ----

template <class T>
struct Convert<std::optional<T>> {
    static void push(lua_State* L, const std::optional<T>& v) {
        if (v) {
            lua::push(L, *v);
        } else {
            lua_pushnil(L);
        }
    }
    static std::optional<T> check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return lua::check<T>(L, i);
    }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || lua::is<T>(L, i); }
};

// ---- byte arrays and lists ----

// A byte array handle made from these bytes (class System.ByteArray).
void pushByteArray(lua_State* L, std::vector<std::uint8_t> bytes);
// The bytes of a byte array handle or a Lua string at `index`; throws ArgError otherwise.
std::vector<std::uint8_t> checkByteArray(lua_State* L, int index);
bool isByteArray(lua_State* L, int index);

template <>
struct Convert<std::vector<std::uint8_t>> {
    static void push(lua_State* L, std::vector<std::uint8_t> v) { pushByteArray(L, std::move(v)); }
    static std::vector<std::uint8_t> check(lua_State* L, int i) { return checkByteArray(L, i); }
    static bool is(lua_State* L, int i) { return isByteArray(L, i); }
};

template <class T>
struct Convert<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static void push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (std::size_t k = 0; k < v.size(); ++k) {
            lua::push(L, v[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    static std::vector<T> check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (!lua_istable(L, i)) throwArgError(L, i, "table");
        const int table = i > 0 ? i : lua_gettop(L) + i + 1;
        std::vector<T> out;
        const int n = static_cast<int>(lua_objlen(L, table));
        out.reserve(static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, table, k);
            try {
                out.push_back(lua::check<T>(L, -1));
            } catch (ArgError& e) {
                lua_pop(L, 1);
                e.setIndex(table);  // a wrong element is a wrong list argument
                throw;
            } catch (...) {
                lua_pop(L, 1);
                throw;
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static bool is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
};

// ---- any value ----

// A parameter that takes any Lua value as it is (the bound function reads it from the stack).
struct AnyValue {
    lua_State* L;
    int index;
    int type() const { return lua_type(L, index); }
};
template <>
struct Convert<AnyValue> {
    static void push(lua_State* L, const AnyValue& v) { lua_pushvalue(L, v.index); }
    static AnyValue check(lua_State* L, int i) { return {L, i}; }
    static bool is(lua_State*, int) { return true; }
};

// ---- references ----

template <>
struct Convert<LuaFunction> {
    static void push(lua_State* L, const LuaFunction& f) { f.push(L); }
    // A function becomes a (shared) reference; nil an absent one; anything else a type error.
    static LuaFunction check(lua_State* L, int i);
    static bool is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
};
template <>
struct Convert<LuaTable> {
    static void push(lua_State* L, const LuaTable& t) { t.push(L); }
    static LuaTable check(lua_State* L, int i);
    static bool is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
};

} // namespace lua

#include "platform/lua/ConvertDelegate.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/ConvertTask.h"
#include "platform/lua/ConvertValue.h"
