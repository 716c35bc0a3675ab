#include "platform/lualibs/pb/PbStateWrap.h"

#include <new>
#include <string>

namespace pb {

namespace {

// The current state lives in the registry under the address of this object.
const char kCurrentKey = 0;

int collect(lua_State* L) {
    static_cast<PbState*>(lua_touserdata(L, 1))->~PbState();
    return 0;
}

int tostring(lua_State* L) {
    lua_pushfstring(L, "pb.State: %p", lua_touserdata(L, 1));
    return 1;
}

void pushCurrentKey(lua_State* L) { lua_pushlightuserdata(L, const_cast<char*>(&kCurrentKey)); }

void newTables(lua_State* L) {
    lua_createtable(L, PbStateWrap::kTableCount, 0);
    for (int i = 1; i <= PbStateWrap::kTableCount; ++i) {
        lua_newtable(L);
        lua_rawseti(L, -2, i);
    }
}

} // namespace

void PbStateWrap::defineClass(lua_State* L) {
    if (luaL_newmetatable(L, kTypeName) != 0) {
        lua_pushcfunction(L, collect);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, tostring);
        lua_setfield(L, -2, "__tostring");
    }
    lua_pop(L, 1);
}

PbState* PbStateWrap::test(lua_State* L, int index) {
    void* memory = lua_touserdata(L, index);
    if (memory == nullptr || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kTypeName);
    const bool isState = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isState ? static_cast<PbState*>(memory) : nullptr;
}

PbState& PbStateWrap::pushCurrent(lua_State* L) {
    pushCurrentKey(L);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (PbState* state = test(L, -1)) return *state;
    lua_pop(L, 1);
    void* memory = lua_newuserdata(L, sizeof(PbState));
    auto* state = new (memory) PbState();
    luaL_getmetatable(L, kTypeName);
    lua_setmetatable(L, -2);
    newTables(L);
    lua_setfenv(L, -2);
    pushCurrentKey(L);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return *state;
}

void PbStateWrap::setCurrent(lua_State* L, int index) {
    const int absolute = index < 0 ? lua_gettop(L) + index + 1 : index;
    pushCurrentKey(L);
    lua_pushvalue(L, absolute);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

PbOptions PbStateWrap::currentOptions(lua_State* L) {
    const PbOptions options = pushCurrent(L).options();
    lua_pop(L, 1);
    return options;
}

void PbStateWrap::pushTable(lua_State* L, int stateIndex, Table table) {
    lua_getfenv(L, stateIndex);
    lua_rawgeti(L, -1, table);
    lua_remove(L, -2);
}

void PbStateWrap::resetTables(lua_State* L, int stateIndex) {
    const int absolute = stateIndex < 0 ? lua_gettop(L) + stateIndex + 1 : stateIndex;
    newTables(L);
    lua_setfenv(L, absolute);
}

// ---- types and their names ----

const SchemaType* PbStateWrap::findType(lua_State* L, PbState& state, int stateIndex, int nameIndex) {
    pushTable(L, stateIndex, TypeCache);
    lua_pushvalue(L, nameIndex);
    lua_rawget(L, -2);
    if (const auto* cached = static_cast<const TypeSlot*>(lua_touserdata(L, -1))) {
        lua_pop(L, 2);
        return cached->type();
    }
    lua_pop(L, 1);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, nameIndex, &length);
    std::string name(text, length);
    if (name.empty() || name.front() != '.') name.insert(name.begin(), '.');
    const TypeSlot* slot = state.schemas().find(name);
    if (slot != nullptr) {
        // Slots live until everything is cleared, and then the cache goes with them.
        lua_pushvalue(L, nameIndex);
        lua_pushlightuserdata(L, const_cast<TypeSlot*>(slot));
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return slot == nullptr ? nullptr : slot->type();
}

int PbStateWrap::keyBase(lua_State* L, PbState& state, int keysIndex, const SchemaType& type) {
    if (type.keyBase != 0) return type.keyBase;
    const int base = state.nextKey;
    int i = base;
    for (const SchemaField& field : type.fields()) {
        lua_pushlstring(L, field.name.data(), field.name.size());
        lua_rawseti(L, keysIndex, i++);
    }
    for (const std::string& oneof : type.oneofs()) {
        lua_pushlstring(L, oneof.data(), oneof.size());
        lua_rawseti(L, keysIndex, i++);
    }
    state.nextKey = i;
    type.keyBase = base;
    return base;
}

} // namespace pb
