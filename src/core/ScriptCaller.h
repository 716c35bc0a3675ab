#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ScriptValue.h"

namespace core {

// Calls a global Lua function by name: the one way in which framework code reaches the scripts.
// The script host implements it; the layers below the host find it through ScriptHostLink.
class ScriptCaller {
public:
    // Calls the global Lua function `funcName` ("a.b.f" selects f inside nested global tables) with
    // `args`. An error raised by the Lua function leaves here as an exception.
    virtual void CallLuaFunc(const std::string& funcName, const std::vector<ScriptValue>& args) = 0;
    // The same with a number and a byte string (a packet's message id and body): a host may push
    // the bytes where they lie instead of copying them into an argument list first.
    virtual void CallLuaFuncWithBytes(const std::string& funcName, std::int32_t number, std::string_view bytes) {
        CallLuaFunc(funcName, {ScriptValue(number), ScriptValue(ScriptBytes{std::string(bytes)})});
    }

protected:
    ScriptCaller() = default;
    ScriptCaller(const ScriptCaller&) = default;
    ScriptCaller& operator=(const ScriptCaller&) = default;
    ~ScriptCaller() = default;
};

} // namespace core
