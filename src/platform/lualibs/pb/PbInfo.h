#pragma once
#include <lua.hpp>

namespace pb {

// The reflection functions of the `pb` module, as lua-protobuf has them: types(), type(name),
// fields(type), field(type, name | number), enum(type, name | number) and typefmt(name). Unknown
// types give no values (and fields() an empty iteration), as there.
class PbInfo {
public:
    // Adds the functions to the module table at `moduleIndex`, each with the current state's box
    // (at `boxIndex`) as its upvalue.
    static void addFunctions(lua_State* L, int moduleIndex, int boxIndex);
};

} // namespace pb
