#include "net/LuaFuncCaller.h"

#include "startup/LuaClient.h"

namespace ZeRedido {

LuaFuncCaller DefaultLuaFuncCaller() {
    // The host is looked up on every call: it comes and goes with restarts and may not exist yet.
    return [](const std::string& funcName, const std::vector<ScriptValue>& args) {
        if (LuaClient* host = LuaClient::Instance()) host->CallLuaFunc(funcName, args);
    };
}

} // namespace ZeRedido
