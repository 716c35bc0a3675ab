#pragma once
// ScriptValue -> Lua, for LuaClient::CallLuaFunc: nil, boolean, number, string, raw bytes as a
// Lua string, an engine object as its handle.
#include <variant>

#include "platform/lua/Convert.h"
#include "startup/ScriptValue.h"

namespace lua {

template <>
struct Convert<ScriptBytes> {
    static void push(lua_State* L, const ScriptBytes& v) { lua_pushlstring(L, v.bytes.data(), v.bytes.size()); }
};

template <>
struct Convert<ScriptValue> {
    static void push(lua_State* L, const ScriptValue& v) {
        std::visit([L](const auto& alternative) { lua::push(L, alternative); }, v);
    }
};

} // namespace lua
