/*
 * Keeps PbState objects inside Lua userdata and tracks which one is current. The box, a table in
 * the registry, holds that state at [1]; pushCurrent reads it and builds a state with fresh tables
 * when nothing is there. Hook and key lookups then go through the userdata's environment, while
 * findType and keyBase link type names to the schema store and the key table. defineClass has to
 * run before the first state is made, because states get their finalizer from the metatable it
 * registers.
 */
#include "platform/lualibs/pb/PbStateWrap.h"

#include <new>
#include <string>

#include "platform/lualibs/pb/LuaEntry.h"

namespace pb {

namespace {

// The box of the current state lives in the registry under the address of this object.
const char kBoxKey = 0;

// Runs the destructor only: the memory was placed in a Lua userdata and is Lua's to free.
int collect(lua_State* L) {
    static_cast<PbState*>(lua_touserdata(L, 1))->~PbState();
    return 0;
}

int tostring(lua_State* L) {
    lua_pushfstring(L, "pb.State: %p", lua_touserdata(L, 1));
    return 1;
}

int setDefault(lua_State* L) {
    const LuaArgs args(L, "setdefault");
    if (PbStateWrap::test(L, 1) == nullptr) args.typeError(1, PbStateWrap::kTypeName);
    lua_settop(L, 1);
    // Pushed before the switch, while the box still leads to the old state; it stays on top as the
    // return value.
    PbStateWrap::pushCurrent(L);
    PbStateWrap::setCurrent(L, 1);
    return 1;
}

// Leaves the new key table on the stack. Its inner tables sit at -1, -2 and -3, clear of the
// interned names, which count up from 1.
void newTables(lua_State* L) {
    lua_createtable(L, 64, 3);
    for (const int table : {PbStateWrap::DecodeHooks, PbStateWrap::EncodeHooks, PbStateWrap::Defaults}) {
        lua_newtable(L);
        lua_rawseti(L, -2, table);
    }
}

} // namespace

void PbStateWrap::defineClass(lua_State* L) {
    if (luaL_newmetatable(L, kTypeName) != 0) {
        lua_pushcfunction(L, collect);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, tostring);
        lua_setfield(L, -2, "__tostring");
        lua_pushcfunction(L, luaEntry<setDefault>);
        lua_setfield(L, -2, "setdefault");
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
    }
    // luaL_newmetatable pushes the table even when it already existed, so the pop belongs outside
    // the if.
    lua_pop(L, 1);
}

PbState* PbStateWrap::test(lua_State* L, int index) {
    void* memory = lua_touserdata(L, index);
    // lua_getmetatable pushes nothing when there is no metatable, so this early return leaves the
    // stack balanced.
    if (memory == nullptr || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kTypeName);
    const bool isState = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isState ? static_cast<PbState*>(memory) : nullptr;
}

void PbStateWrap::pushBox(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kBoxKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, 1, 0);
    lua_pushlightuserdata(L, const_cast<char*>(&kBoxKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

PbState& PbStateWrap::pushCurrent(lua_State* L) {
    pushBox(L);
    PbState& state = pushCurrent(L, lua_gettop(L));
    lua_remove(L, -2);
    return state;
}

PbState& PbStateWrap::pushCurrent(lua_State* L, int boxIndex) {
    lua_rawgeti(L, boxIndex, 1);
    // Only pb.State values are ever stored in the box, so the type alone tells.
    if (lua_type(L, -1) == LUA_TUSERDATA) return *static_cast<PbState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // A relative index would shift with the pushes below, so it is made absolute: with 5 values on
    // the stack, -1 becomes 5. Pseudo-indexes such as upvalues do not move and stay as they are.
    const int box = boxIndex < 0 && boxIndex > LUA_REGISTRYINDEX ? lua_gettop(L) + boxIndex + 1 : boxIndex;
    void* memory = lua_newuserdata(L, sizeof(PbState));
    auto* state = new (memory) PbState();
    // Set only after the constructor has finished, so that __gc cannot meet an unconstructed
    // PbState.
    luaL_getmetatable(L, kTypeName);
    lua_setmetatable(L, -2);
    newTables(L);
    lua_setfenv(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, box, 1);
    return *state;
}

void PbStateWrap::setCurrent(lua_State* L, int index) {
    const int absolute = index < 0 ? lua_gettop(L) + index + 1 : index;
    pushBox(L);
    lua_pushvalue(L, absolute);
    lua_rawseti(L, -2, 1);
    lua_pop(L, 1);
}

PbOptions PbStateWrap::currentOptions(lua_State* L) {
    const PbOptions options = pushCurrent(L).options();
    lua_pop(L, 1);
    return options;
}

void PbStateWrap::pushTable(lua_State* L, int stateIndex, Table table) {
    lua_getfenv(L, stateIndex);
    if (table == Keys) return;
    lua_rawgeti(L, -1, table);
    lua_remove(L, -2);
}

bool PbStateWrap::pushHook(lua_State* L, int stateIndex, Table hooks, const void* typeSlot) {
    pushTable(L, stateIndex, hooks);
    lua_pushlightuserdata(L, const_cast<void*>(typeSlot));
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void PbStateWrap::resetTables(lua_State* L, int stateIndex) {
    const int absolute = stateIndex < 0 ? lua_gettop(L) + stateIndex + 1 : stateIndex;
    newTables(L);
    lua_setfenv(L, absolute);
}

// ---- types and their names ----

const SchemaType* PbStateWrap::findType(PbState& state, std::string_view given) {
    // The cache is keyed by the spelling given, so "a.B" and ".a.B" are separate entries. Misses
    // are not cached, which lets a type loaded later be found.
    if (const TypeSlot* cached = state.cachedSlot(given)) return cached->type();
    std::string name(given);
    if (name.empty() || name.front() != '.') name.insert(name.begin(), '.');
    const TypeSlot* slot = state.schemas().find(name);
    if (slot == nullptr) return nullptr;
    state.cacheSlot(given, slot);
    return slot->type();
}

const SchemaType& PbStateWrap::messageArg(PbState& state, const LuaArgs& args, int arg) {
    const std::string_view name = args.string(arg);
    const SchemaType* type = findType(state, name);
    if (type == nullptr || type->isEnum()) args.fail(arg, "type '" + std::string(name) + "' does not exists");
    return *type;
}

// Interns a type's names on first use and remembers where they start; 0 means not done yet, which
// works because indexes start at 1. With nextKey at 1, two fields and one oneof take 1, 2 and 3,
// and nextKey becomes 4. `keysIndex` must not be relative to the top, as each name is pushed
// before it is stored.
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
