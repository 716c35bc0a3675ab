#include "platform/lua/Int64.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace lua {

namespace {

// LuaJIT's type tag of cdata values (not in lua.h).
constexpr int CdataType = 10;
// Bytes of a 64-bit integer cdata's payload.
constexpr std::size_t PayloadSize = sizeof(std::int64_t);
const char helpersKey = 0;

// Slots of the helper table, and what its kind function answers for a value.
enum HelperSlot { SignedType = 1, UnsignedType = 2, KindFunction = 3 };
enum CdataKind { OtherValue = 0, SignedValue = 1, UnsignedValue = 2 };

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
        "return { i64, u64, function(v) if istype(i64, v) then return 1 elseif istype(u64, v) then return 2 end return "
        "0 end }\n";
    luaL_loadbuffer(L, source, sizeof(source) - 1, "=int64");
    lua_call(L, 0, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&helpersKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void pushBits(lua_State* L, HelperSlot ctype, const void* bits) {
    pushHelpers(L);
    lua_rawgeti(L, -1, ctype);
    lua_call(L, 0, 1);  // a zero of the type, then its payload is overwritten
    std::memcpy(const_cast<void*>(lua_topointer(L, -1)), bits, PayloadSize);
    lua_remove(L, -2);
}

CdataKind cdataKind(lua_State* L, int index) {
    if (lua_type(L, index) != CdataType) return OtherValue;
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    pushHelpers(L);
    lua_rawgeti(L, -1, KindFunction);
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    const auto kind = static_cast<CdataKind>(lua_tointeger(L, -1));
    lua_pop(L, 2);
    return kind;
}

template <class T>
T integral(double n) {
    if (std::isnan(n)) return 0;
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());  // 2^63 or 2^64
    if (n <= lowest) return std::numeric_limits<T>::min();
    if (n >= highest) return std::numeric_limits<T>::max();
    return static_cast<T>(n);
}

template <class T>
bool read(lua_State* L, int index, T* out) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        *out = integral<T>(lua_tonumber(L, index));
        return true;
    }
    if (cdataKind(L, index) == OtherValue) return false;
    std::memcpy(out, lua_topointer(L, index), PayloadSize);
    return true;
}

} // namespace

void pushInt64(lua_State* L, std::int64_t value) { pushBits(L, SignedType, &value); }
void pushUInt64(lua_State* L, std::uint64_t value) { pushBits(L, UnsignedType, &value); }
bool toInt64(lua_State* L, int index, std::int64_t* out) { return read(L, index, out); }
bool toUInt64(lua_State* L, int index, std::uint64_t* out) { return read(L, index, out); }
bool isInt64Cdata(lua_State* L, int index) { return cdataKind(L, index) != OtherValue; }

} // namespace lua
