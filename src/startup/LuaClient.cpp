#include "startup/LuaClient.h"

#include <stdexcept>

// The script host itself is not built yet: no instance is ever made, so callers that reach for
// LuaClient::Instance() find none and skip their calls.
LuaClient* LuaClient::Instance() { return nullptr; }

void LuaClient::CallLuaFunc(const std::string& funcName, const std::vector<ScriptValue>&) {
    throw std::logic_error("the script host cannot call " + funcName + " yet");
}
