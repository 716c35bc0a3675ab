#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptValue.h"

namespace core {
class ScriptCaller;
}
namespace core {
class ScriptHostLink;
}

namespace engine {
class Engine;
}

namespace net {

// How the connection calls a global Lua function by name (onServerMessage, disconnectFromServer).
// An error raised by the Lua function leaves the call as an exception.
using LuaFuncCaller = std::function<void(const std::string& funcName, const std::vector<core::ScriptValue>& args)>;
// Told of each call the connection is about to make into Lua, with its arguments (a recording).
using LuaCallWatch = LuaFuncCaller;

// The default caller: calls through the script host of an engine (its core::ScriptHostLink), and
// does nothing while there is none. The host is asked for on every call (it comes and goes, and
// may not exist yet). Main thread only.
class HostCaller {
public:
    explicit HostCaller(engine::Engine& engine);
    void operator()(const std::string& funcName, const std::vector<core::ScriptValue>& args) const;
    // The engine's link to its script host, or nullptr once the engine is gone.
    core::ScriptHostLink* link() const { return link_.expired() ? nullptr : raw_; }
    engine::Engine& engine() const { return engine_; }

private:
    engine::Engine& engine_;
    std::weak_ptr<core::ScriptHostLink> link_;
    core::ScriptHostLink* raw_;  // valid while `link_` has not expired
};

inline LuaFuncCaller DefaultLuaFuncCaller(engine::Engine& engine) { return HostCaller(engine); }

} // namespace net
