#include "net/LuaFuncCaller.h"

#include "core/ScriptCaller.h"
#include "core/ScriptHostLink.h"

namespace ZeRedido {

LuaFuncCaller DefaultLuaFuncCaller() {
    // The host is looked up on every call: it comes and goes with its engine and may not exist yet.
    return [](const std::string& funcName, const std::vector<ScriptValue>& args) {
        if (ScriptCaller* host = ScriptHostLink::currentCaller()) host->CallLuaFunc(funcName, args);
    };
}

} // namespace ZeRedido
