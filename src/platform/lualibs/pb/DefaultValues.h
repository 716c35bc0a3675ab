#pragma once
#include <lua.hpp>

#include "platform/lualibs/pb/PbState.h"

namespace pb {

// The default values that decoded tables and pb.defaults show.
class DefaultValues {
public:
    // Pushes the default of a singular scalar or enum field and returns true, or pushes nothing
    // and returns false when it has none to show: a proto3 field's default is its zero value, a
    // proto2 field has one only when the schema gives a text that fits the field.
    static bool pushField(lua_State* L, const SchemaField& field, bool proto3, const PbOptions& options);

    // Pushes a type's table of defaults (pb.defaults), made on first use: its fields' defaults,
    // with __index set to itself so that it serves as a metatable.
    static void pushTable(lua_State* L, PbState& state, int stateIndex, const SchemaType& type);

    // The keys, in the state's table of defaults, of the metatables for decoded arrays and maps.
    static constexpr const char* kArrayKey = "*array";
    static constexpr const char* kMapKey = "*map";
};

} // namespace pb
