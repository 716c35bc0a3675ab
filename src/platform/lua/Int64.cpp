#include "platform/lua/Int64.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>

namespace lua {

namespace {

// LuaJIT's type tag of cdata values (not in lua.h).
constexpr int CdataType = 10;
const char helpersKey = 0;

// The FFI helpers: { int64_t ctype, uint64_t ctype, kind(v) -> 1 int64 / 2 uint64 / 0 other },
// made on first use and kept in the registry.
void pushHelpers(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&helpersKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    static const char source[] =
        "local ffi = require('ffi')\n"
        "local i64, u64 = ffi.typeof('int64_t'), ffi.typeof('uint64_t')\n"
        "local istype = ffi.istype\n"
        "return { i64, u64, function(v) if istype(i64, v) then return 1 elseif istype(u64, v) then return 2 end return 0 end }\n";
    luaL_loadbuffer(L, source, sizeof(source) - 1, "=int64");
    lua_call(L, 0, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&helpersKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void pushBits(lua_State* L, int ctype, const void* bits) {
    pushHelpers(L);
    lua_rawgeti(L, -1, ctype);
    lua_call(L, 0, 1);  // a zero of the type, then its payload is overwritten
    std::memcpy(const_cast<void*>(lua_topointer(L, -1)), bits, 8);
    lua_remove(L, -2);
}

// 1 int64_t, 2 uint64_t, 0 anything else.
int cdataKind(lua_State* L, int index) {
    if (lua_type(L, index) != CdataType) return 0;
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    pushHelpers(L);
    lua_rawgeti(L, -1, 3);
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    const int kind = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return kind;
}

template <class T>
T integral(double n) {
    if (std::isnan(n)) return 0;
    if constexpr (std::is_signed_v<T>) {
        if (n <= -9223372036854775808.0) return INT64_MIN;
        if (n >= 9223372036854775807.0) return INT64_MAX;
    } else {
        if (n <= 0) return 0;
        if (n >= 18446744073709551615.0) return UINT64_MAX;
    }
    return static_cast<T>(n);
}

template <class T>
bool read(lua_State* L, int index, T* out) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        *out = integral<T>(lua_tonumber(L, index));
        return true;
    }
    if (cdataKind(L, index) == 0) return false;
    std::memcpy(out, lua_topointer(L, index), 8);
    return true;
}

} // namespace

void pushInt64(lua_State* L, std::int64_t value) { pushBits(L, 1, &value); }
void pushUInt64(lua_State* L, std::uint64_t value) { pushBits(L, 2, &value); }
bool toInt64(lua_State* L, int index, std::int64_t* out) { return read(L, index, out); }
bool toUInt64(lua_State* L, int index, std::uint64_t* out) { return read(L, index, out); }
bool isInt64Cdata(lua_State* L, int index) { return cdataKind(L, index) != 0; }

} // namespace lua
