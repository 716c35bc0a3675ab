#include "platform/lualibs/pb/SliceData.h"

namespace pb {

SliceData* SliceData::test(lua_State* L, int index) {
    void* memory = lua_touserdata(L, index);
    if (memory == nullptr || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kTypeName);
    const bool isSlice = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isSlice ? static_cast<SliceData*>(memory) : nullptr;
}

} // namespace pb
