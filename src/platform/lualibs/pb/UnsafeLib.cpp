// The `pb.unsafe` module of lua-protobuf, for bytes that scripts hold as a pointer and a length
// (from FFI or another C library): load(pointer, length) (a schema, as pb.load), decode(type,
// pointer, length [, table]), slice(pointer, length), touserdata(data) (the pointer to a string's,
// buffer's or slice's bytes and their length) and use("global" | "local"). Here the bytes are
// copied before they are read, so a pointer needs to stay valid only for the call; and every Lua
// state has its own schemas, so use("global") finds no shared state and returns false, while
// use("local") (what is in use anyway) returns true.
#include <string>

#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/LuaRaised.h"
#include "platform/lualibs/pb/MessageDecoder.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/PbStateWrap.h"

namespace pb {

namespace {

// The bytes at the pointer argument `arg` with the length after it.
std::string pointedBytes(lua_State* L, const LuaArgs& args, int arg) {
    const void* data = lua_touserdata(L, arg);
    if (data == nullptr) args.typeError(arg, "userdata");
    const auto length = static_cast<std::size_t>(args.integer(arg + 1, 0, INT32_MAX));
    return std::string(static_cast<const char*>(data), length);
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

int load(lua_State* L) {
    const LuaArgs args(L, "load");
    lua_settop(L, 2);
    const std::string bytes = pointedBytes(L, args, 1);
    PbState& state = PbStateWrap::pushCurrent(L, lua_upvalueindex(1));
    const PbState::LoadResult result = state.load(bytes);
    lua_pushboolean(L, result.ok ? 1 : 0);
    lua_pushnumber(L, static_cast<double>(result.offset));
    return 2;
}

int decode(lua_State* L) {
    const LuaArgs args(L, "decode");
    lua_settop(L, 4);
    PbState& state = PbStateWrap::pushCurrent(L, lua_upvalueindex(1));
    const int stateIndex = lua_gettop(L);
    const SchemaType& type = PbStateWrap::messageArg(state, args, 1);
    const std::string bytes = pointedBytes(L, args, 2);
    if (!args.isNone(4)) args.table(4);
    MessageDecoder::call(L, state, stateIndex, type, bytes, args.isNone(4) ? 0 : 4);
    return 1;
}

int slice(lua_State* L) {
    const LuaArgs args(L, "slice");
    lua_settop(L, 2);
    const std::string bytes = pointedBytes(L, args, 1);
    const int base = lua_gettop(L);
    lua_pushlstring(L, bytes.data(), bytes.size());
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
    lua_pushboolean(L, which == "local" ? 1 : 0);
    return 1;
}

int open(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"load", luaEntry<load>},   {"decode", luaEntry<decode>},         {"slice", luaEntry<slice>},
        {"use", luaEntry<use>},     {"touserdata", luaEntry<touserdata>}, {nullptr, nullptr},
    };
    PbStateWrap::defineClass(L);
    lua_newtable(L);
    const int module = lua_gettop(L);
    PbStateWrap::pushBox(L);
    const int box = lua_gettop(L);
    for (const luaL_Reg* f = kFunctions; f->name != nullptr; ++f) {
        lua_pushvalue(L, box);
        lua_pushcclosure(L, f->func, 1);
        lua_setfield(L, module, f->name);
    }
    lua_pop(L, 1);
    LuaModule::store(L, "pb.unsafe");
    return 1;
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb_unsafe(lua_State* L) { return pb::luaEntry<pb::open>(L); }
