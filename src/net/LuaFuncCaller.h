#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/ScriptValue.h"

namespace ZeRedido {

// How the connection calls a global Lua function by name (onServerMessage, disconnectFromServer).
// An error raised by the Lua function leaves the call as an exception.
using LuaFuncCaller = std::function<void(const std::string& funcName, const std::vector<ScriptValue>& args)>;

// Calls through the running engine's script host (ScriptHostLink); does nothing while there is none.
LuaFuncCaller DefaultLuaFuncCaller();

} // namespace ZeRedido
