#pragma once

struct lua_State;

// The scripts' `struct` library: struct.pack(fmt, ...), struct.unpack(fmt, data [, init]) and
// struct.size(fmt), in the classic struct format language.
extern "C" int luaopen_struct(lua_State* L);
