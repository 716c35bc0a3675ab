// The `pb.unsafe` module of lua-protobuf, for bytes that scripts hold as a pointer and a length
// (from FFI or another C library): decode(type, pointer, length [, table]), slice(pointer,
// length), touserdata(data) (the pointer to a string's, buffer's or slice's bytes and their
// length) and use("global" | "local"). Here the bytes are copied before they are read, so a
// pointer needs to stay valid only for the call; and every Lua state has its own schemas, so
// use("global") finds no shared state and returns false.
#include <string>

#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/LuaRaised.h"
#include "platform/lualibs/pb/PbOpeners.h"

namespace pb {

namespace {

// The bytes at the pointer argument `arg` with the length after it, pushed as a string.
void pushPointedBytes(lua_State* L, const LuaArgs& args, int arg) {
    const void* data = lua_touserdata(L, arg);
    if (data == nullptr) args.typeError(arg, "userdata");
    const auto length = static_cast<std::size_t>(args.integer(arg + 1, 0, INT32_MAX));
    lua_pushlstring(L, static_cast<const char*>(data), length);
}

// Calls module[function] with the values above `base`, leaving its first result.
void callModule(lua_State* L, const char* module, const char* function, int base) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, module);
    lua_getfield(L, -1, function);
    lua_insert(L, base + 1);
    lua_pop(L, 2);
    LuaRaised::call(L, lua_gettop(L) - base - 1, 1);
}

int decode(lua_State* L) {
    const LuaArgs args(L, "decode");
    lua_settop(L, 4);
    const int base = lua_gettop(L);
    lua_pushvalue(L, 1);
    pushPointedBytes(L, args, 2);
    lua_pushvalue(L, 4);
    callModule(L, "pb", "decode", base);
    return 1;
}

int slice(lua_State* L) {
    const LuaArgs args(L, "slice");
    const int base = lua_gettop(L);
    pushPointedBytes(L, args, 1);
    callModule(L, "pb.slice", "new", base);
    return 1;
}

int touserdata(lua_State* L) {
    const LuaArgs args(L, "touserdata");
    const std::string_view bytes = args.bytes(1);
    lua_pushlightuserdata(L, const_cast<char*>(bytes.data()));
    lua_pushnumber(L, static_cast<double>(bytes.size()));
    return 2;
}

int use(lua_State* L) {
    const LuaArgs args(L, "use");
    const std::string_view which = args.string(1);
    if (which != "global" && which != "local") args.fail(1, "invalid option '" + std::string(which) + "'");
    lua_pushboolean(L, 0);
    return 1;
}

int open(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"decode", luaEntry<decode>},         {"slice", luaEntry<slice>},
        {"touserdata", luaEntry<touserdata>}, {"use", luaEntry<use>},
        {nullptr, nullptr},
    };
    return LuaModule::open(L, "pb.unsafe", kFunctions);
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb_unsafe(lua_State* L) { return pb::luaEntry<pb::open>(L); }
