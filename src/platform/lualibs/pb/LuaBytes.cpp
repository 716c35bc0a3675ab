/*
 * Tries a Lua value as a string first, then as each of the two userdata classes. The type is
 * checked before lua_tolstring because that call would turn a number into a string in place;
 * numbers give nothing here.
 */
#include "platform/lualibs/pb/LuaBytes.h"

#include "platform/lualibs/pb/BufferData.h"
#include "platform/lualibs/pb/SliceData.h"

namespace pb {

std::optional<std::string_view> LuaBytes::view(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* data = lua_tolstring(L, index, &length);
        return std::string_view(data, length);
    }
    if (lua_type(L, index) != LUA_TUSERDATA) return std::nullopt;
    if (const WireWriter* buffer = BufferData::test(L, index)) return std::string_view(buffer->bytes());
    if (const SliceData* slice = SliceData::test(L, index)) return slice->unread();
    return std::nullopt;
}

} // namespace pb
