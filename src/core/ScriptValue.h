#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "platform/engine/Object.h"

namespace core {

// Raw bytes that reach Lua as a string holding exactly these bytes (not decoded).
struct ScriptBytes {
    std::string bytes;
};

// One argument that framework code passes to a global Lua function through ScriptCaller::CallLuaFunc:
// nil, a boolean, a 16- or 32-bit integer (a Lua number), a number, a text (a Lua string), raw bytes
// (a Lua string) or an engine object (its script-side handle).
using ScriptValue = std::variant<std::monostate, bool, std::int32_t, double, std::string, ScriptBytes,
                                 engine::Ref<engine::Object>>;

} // namespace core
