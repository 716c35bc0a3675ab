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

// The default caller: calls through the running engine's script host (core::ScriptHostLink), and does
// nothing while there is none. The host is asked for on every call (it comes and goes with its
// engine and may not exist yet); the engine's link is looked up once per engine. Copies share what
// they have looked up. Main thread only.
class RunningHostCaller {
public:
    RunningHostCaller();
    void operator()(const std::string& funcName, const std::vector<core::ScriptValue>& args) const;
    // The running engine's link to its script host, or nullptr without an engine or before a host
    // was ever set on it. Valid while that engine runs.
    core::ScriptHostLink* link() const;

private:
    struct Found;
    std::shared_ptr<Found> found_;
};

LuaFuncCaller DefaultLuaFuncCaller();

} // namespace net
