#pragma once
#include <lua.hpp>

#include "platform/lualibs/pb/PbState.h"

namespace pb {

// The pb.State userdata: a PbState, plus Lua tables that belong to it (kept in the userdata's
// environment): the interned names of its fields, a cache from type name strings to types, its
// decode and encode hooks and its tables of default values. The registry names the current one.
class PbStateWrap {
public:
    static constexpr const char* kTypeName = "pb.State";
    enum Table : int { Keys = 1, TypeCache, DecodeHooks, EncodeHooks, Defaults, kTableCount = Defaults };

    static void defineClass(lua_State* L);
    // Pushes the current state, making a fresh one when there is none, and returns it.
    static PbState& pushCurrent(lua_State* L);
    // Makes the value at `index` (a pb.State, or nil for a fresh state on next use) the current one.
    static void setCurrent(lua_State* L, int index);
    static PbState* test(lua_State* L, int index);
    // A copy of the current state's options.
    static PbOptions currentOptions(lua_State* L);

    static void pushTable(lua_State* L, int stateIndex, Table table);
    // New, empty tables, for a state whose types were all cleared.
    static void resetTables(lua_State* L, int stateIndex);

    // The loaded type named by the string at `nameIndex` (with or without the leading dot), or
    // nullptr; looked up through the state's cache.
    static const SchemaType* findType(lua_State* L, PbState& state, int stateIndex, int nameIndex);
    // The index of the type's first interned name in the key table at `keysIndex`: field names
    // in declaration order, then oneof names.
    static int keyBase(lua_State* L, PbState& state, int keysIndex, const SchemaType& type);
};

} // namespace pb
