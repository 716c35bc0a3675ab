/*
 * Keeps a WireWriter directly inside a Lua userdata block and recognises it later by its
 * metatable.
 */
#include "platform/lualibs/pb/BufferData.h"

#include <new>

namespace pb {

WireWriter* BufferData::test(lua_State* L, int index) {
    void* memory = lua_touserdata(L, index);
    if (memory == nullptr || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kTypeName);
    const bool isBuffer = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isBuffer ? static_cast<WireWriter*>(memory) : nullptr;
}

WireWriter& BufferData::push(lua_State* L) {
    void* memory = lua_newuserdata(L, sizeof(WireWriter));
    // Construct before attaching the metatable: its __gc runs the destructor, which must never
    // meet raw memory.
    auto* writer = new (memory) WireWriter();
    luaL_getmetatable(L, kTypeName);
    lua_setmetatable(L, -2);
    return *writer;
}

} // namespace pb
