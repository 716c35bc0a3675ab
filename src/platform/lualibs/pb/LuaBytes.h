#pragma once
#include <lua.hpp>

#include <optional>
#include <string_view>

namespace pb {

// Bytes as the pb modules take them: a string, a pb.buffer (its contents) or a pb.slice (its
// unread part). The view is valid while the value is alive and unchanged.
class LuaBytes {
public:
    static std::optional<std::string_view> view(lua_State* L, int index);
    // The name of what is accepted, for error texts.
    static constexpr const char* kExpected = "string/buffer/slice";
};

} // namespace pb
