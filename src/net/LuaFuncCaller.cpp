#include "net/LuaFuncCaller.h"

#include "core/ScriptCaller.h"
#include "core/ScriptHostLink.h"
#include "platform/engine/Engine.h"

namespace net {

// The link found on the engine that ran last; kept weakly, as it goes with its engine.
struct RunningHostCaller::Found {
    engine::Engine* engine = nullptr;
    std::weak_ptr<core::ScriptHostLink> link;
    core::ScriptHostLink* raw = nullptr;  // valid while `link` has not expired
};

RunningHostCaller::RunningHostCaller() : found_(std::make_shared<Found>()) {}

core::ScriptHostLink* RunningHostCaller::link() const {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running) return nullptr;
    Found& found = *found_;
    if (running != found.engine || found.link.expired()) {
        const std::shared_ptr<core::ScriptHostLink> link = running->findService<core::ScriptHostLink>();
        if (!link) return nullptr;  // no host has been set on this engine yet
        found.engine = running;
        found.link = link;
        found.raw = link.get();
    }
    return found.raw;
}

void RunningHostCaller::operator()(const std::string& funcName, const std::vector<core::ScriptValue>& args) const {
    core::ScriptHostLink* host = link();
    if (core::ScriptCaller* caller = host ? host->caller() : nullptr) caller->CallLuaFunc(funcName, args);
}

LuaFuncCaller DefaultLuaFuncCaller() { return RunningHostCaller(); }

} // namespace net
