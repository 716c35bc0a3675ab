#pragma once

struct lua_State;

// The scripts' protocol-buffer library, opened by the script host in this order. Each opener
// returns its module table and also stores it in package.loaded, so that `require "pb"`,
// `require "pb.io"`, `require "pb.conv"`, `require "pb.buffer"` and `require "pb.slice"` find it.
// luaopen_pb also puts luaopen_pb_unsafe in package.preload, for `require "pb.unsafe"`.
extern "C" {
int luaopen_pb_io(lua_State* L);
int luaopen_pb_conv(lua_State* L);
int luaopen_pb_buffer(lua_State* L);
int luaopen_pb_slice(lua_State* L);
int luaopen_pb(lua_State* L);
int luaopen_pb_unsafe(lua_State* L);
}
