#pragma once

namespace lua {

class Binder;

// The runtime's logger class as scripts see it: Debugger.Log / LogWarning / LogError(message...),
// each to the engine log at its level (arguments joined by tabs, as print does).
class LuaDebugger {
public:
    static void Register(Binder& binder);
};

} // namespace lua
