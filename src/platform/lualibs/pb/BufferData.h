#pragma once
#include <lua.hpp>

#include "platform/lualibs/pb/WireWriter.h"

namespace pb {

// The pb.buffer userdata: a WireWriter in Lua-managed memory.
class BufferData {
public:
    static constexpr const char* kTypeName = "pb.Buffer";

    // The buffer at `index`, or nullptr when the value is no buffer.
    static WireWriter* test(lua_State* L, int index);
    // Pushes a new, empty buffer.
    static WireWriter& push(lua_State* L);
};

} // namespace pb
