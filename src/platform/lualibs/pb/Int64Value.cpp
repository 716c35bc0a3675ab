#include "platform/lualibs/pb/Int64Value.h"

#include <string>

#include "platform/lualibs/pb/LuaFault.h"

namespace pb {

namespace {

// The helpers' table lives in the registry under the address of this object.
const char kRegistryKey = 0;

// Slot 1 boxes an int64_t read through a pointer, slot 2 a uint64_t, slot 3 tells which of the
// two a value is (1, 2, or 0 for neither).
constexpr const char* kHelperChunk = R"lua(
local ffi = package.loaded.ffi or require "ffi"
local int64, uint64 = ffi.typeof("int64_t"), ffi.typeof("uint64_t")
local int64Ptr, uint64Ptr = ffi.typeof("const int64_t *"), ffi.typeof("const uint64_t *")
local cast, istype = ffi.cast, ffi.istype
return {
  function(p) return cast(int64Ptr, p)[0] end,
  function(p) return cast(uint64Ptr, p)[0] end,
  function(v)
    if istype(int64, v) then return 1 elseif istype(uint64, v) then return 2 end
    return 0
  end,
}
)lua";

constexpr int kPushSigned = 1;
constexpr int kPushUnsigned = 2;
constexpr int kClassify = 3;

} // namespace

void Int64Value::pushHelper(lua_State* L, int slot) {
    lua_pushlightuserdata(L, const_cast<char*>(&kRegistryKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (luaL_loadbuffer(L, kHelperChunk, std::char_traits<char>::length(kHelperChunk), "=Int64Value") != 0 ||
            lua_pcall(L, 0, 1, 0) != 0) {
            std::string message = "64-bit integer support needs LuaJIT's ffi: ";
            message += lua_isstring(L, -1) ? lua_tostring(L, -1) : "unknown error";
            lua_pop(L, 1);
            throw LuaFault(message);
        }
        lua_pushlightuserdata(L, const_cast<char*>(&kRegistryKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, -1, slot);
    lua_remove(L, -2);
}

void Int64Value::pushSigned(lua_State* L, std::int64_t value) {
    pushHelper(L, kPushSigned);
    lua_pushlightuserdata(L, &value);
    lua_call(L, 1, 1);
}

void Int64Value::pushUnsigned(lua_State* L, std::uint64_t value) {
    pushHelper(L, kPushUnsigned);
    lua_pushlightuserdata(L, &value);
    lua_call(L, 1, 1);
}

Int64Value::Value Int64Value::read(lua_State* L, int index) {
    if (lua_type(L, index) != kCdataType) return {Kind::None, 0};
    const int absolute = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
    pushHelper(L, kClassify);
    lua_pushvalue(L, absolute);
    lua_call(L, 1, 1);
    const auto kind = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    if (kind == 0) return {Kind::None, 0};
    // lua_topointer yields the payload of a cdata: the eight bytes of the integer.
    const auto* payload = static_cast<const std::uint64_t*>(lua_topointer(L, absolute));
    return {kind == 1 ? Kind::Signed : Kind::Unsigned, *payload};
}

} // namespace pb
