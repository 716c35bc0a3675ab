#pragma once
#include <string>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "startup/ScriptValue.h"

// The script host: owns the one Lua state and is the one way framework code calls a global Lua
// function by name. Other subsystems use only Instance() and CallLuaFunc().
//
// (The state, its creation sequence, restart and life events land with the script host; until
// then no instance exists and Instance() returns nullptr.)
class LuaClient : public engine::MonoBehaviour {
public:
    // The host, or nullptr before it is created and after it is destroyed.
    static LuaClient* Instance();

    // Calls the global Lua function `funcName` ("a.b.f" selects f inside nested global tables) with
    // `args`. A name that is not a Lua function is logged ("Lua function {0} not exists") and
    // nothing else happens. An error raised by the Lua function leaves here as std::runtime_error
    // carrying the Lua message; the Lua stack is restored either way.
    void CallLuaFunc(const std::string& funcName, const std::vector<ScriptValue>& args = {});

    std::string typeName() const override { return "LuaClient"; }
};
