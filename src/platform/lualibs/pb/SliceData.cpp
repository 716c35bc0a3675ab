#include "platform/lualibs/pb/SliceData.h"

namespace pb {

void SliceData::reset(std::string_view bytes) {
    // The bytes may be this slice's own: copy them before the old ones go.
    std::string copy(bytes);
    bytes_.swap(copy);
    bytes_.shrink_to_fit();
    reader_ = WireReader(bytes_);
}

SliceData* SliceData::test(lua_State* L, int index) {
    void* memory = lua_touserdata(L, index);
    if (memory == nullptr || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kTypeName);
    const bool isSlice = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isSlice ? static_cast<SliceData*>(memory) : nullptr;
}

} // namespace pb
