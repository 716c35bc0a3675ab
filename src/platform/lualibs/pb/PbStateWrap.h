#pragma once
#include <lua.hpp>

#include <string_view>

#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/PbState.h"

namespace pb {

// The pb.State userdata: a PbState, plus Lua tables that belong to it. The userdata's environment
// is the key table, whose array holds the interned names of the types' fields (what encoders and
// decoders index tables with); under negative keys it holds the decode hooks, the encode hooks
// and the tables of default values. The current state is [1] of a small box table, which the
// registry keeps and the pb functions have as their upvalue (a quicker way to it). A state's
// method s:setdefault() makes it the current one and returns the one before, as pb.state(s) does.
class PbStateWrap {
public:
    static constexpr const char* kTypeName = "pb.State";
    enum Table : int { Keys = 0, DecodeHooks = -1, EncodeHooks = -2, Defaults = -3 };

    static void defineClass(lua_State* L);
    // Pushes the box of the current state, made on first use.
    static void pushBox(lua_State* L);
    // Pushes the current state, making a fresh one when there is none, and returns it; the box
    // is looked up, or given at `boxIndex`.
    static PbState& pushCurrent(lua_State* L);
    static PbState& pushCurrent(lua_State* L, int boxIndex);
    // Makes the value at `index` (a pb.State, or nil for a fresh state on next use) the current one.
    static void setCurrent(lua_State* L, int index);
    static PbState* test(lua_State* L, int index);
    // A copy of the current state's options.
    static PbOptions currentOptions(lua_State* L);

    static void pushTable(lua_State* L, int stateIndex, Table table);
    // Pushes the hook of one type from a hook table and returns true; pushes nothing and returns
    // false when the type has none.
    static bool pushHook(lua_State* L, int stateIndex, Table hooks, const void* typeSlot);
    // New, empty tables, for a state whose types were all cleared.
    static void resetTables(lua_State* L, int stateIndex);

    // The loaded type of a name (with or without the leading dot), or nullptr.
    static const SchemaType* findType(PbState& state, std::string_view name);
    // The loaded message type that the string argument `arg` names; an argument error otherwise.
    static const SchemaType& messageArg(PbState& state, const LuaArgs& args, int arg);
    // The index of the type's first interned name in the key table at `keysIndex`: field names
    // in declaration order, then oneof names.
    static int keyBase(lua_State* L, PbState& state, int keysIndex, const SchemaType& type);
};

} // namespace pb
