#pragma once
#include <string>
#include <vector>

#include "core/ScriptValue.h"

// Calls a global Lua function by name: the one way in which framework code reaches the scripts.
// The script host implements it; the layers below the host find it through ScriptHostLink.
class ScriptCaller {
public:
    // Calls the global Lua function `funcName` ("a.b.f" selects f inside nested global tables) with
    // `args`. An error raised by the Lua function leaves here as an exception.
    virtual void CallLuaFunc(const std::string& funcName, const std::vector<ScriptValue>& args) = 0;

protected:
    ScriptCaller() = default;
    ScriptCaller(const ScriptCaller&) = default;
    ScriptCaller& operator=(const ScriptCaller&) = default;
    ~ScriptCaller() = default;
};
