#pragma once
#include <cstdint>

struct lua_State;

// 64-bit integers in Lua as LuaJIT's FFI int64_t / uint64_t values, so that scripts can write
// `1LL` and `0xFFULL` and do arithmetic and comparisons on them. Plain C++ functions on a bare
// lua_State, usable by any library that runs on LuaJIT (the FFI is loaded on first use).
namespace lua {

// Leaves an int64_t (uint64_t) cdata on the stack.
void pushInt64(lua_State* L, std::int64_t value);
void pushUInt64(lua_State* L, std::uint64_t value);

// Reads a 64-bit integer at `index`: an int64_t or uint64_t cdata (its bits), or a Lua number
// with an integral value (truncated toward zero, held to the type's range). Returns false, and
// leaves *out alone, for anything else. Raises only when memory runs out.
bool toInt64(lua_State* L, int index, std::int64_t* out);
bool toUInt64(lua_State* L, int index, std::uint64_t* out);

// Whether the value at `index` is an int64_t / uint64_t cdata.
bool isInt64Cdata(lua_State* L, int index);

} // namespace lua
