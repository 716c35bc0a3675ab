/*
 * Reaches an engine's script host through a weakly held link, so a HostCaller does not keep that
 * link alive.
 */
#include "net/LuaFuncCaller.h"

#include "core/ScriptCaller.h"
#include "core/ScriptHostLink.h"
#include "platform/engine/Engine.h"

namespace net {

HostCaller::HostCaller(engine::Engine& engine) : engine_(engine) {
    const std::shared_ptr<core::ScriptHostLink> link = core::ScriptHostLink::of(engine);
    link_ = link;
    raw_ = link.get();
}

void HostCaller::operator()(const std::string& funcName, const std::vector<core::ScriptValue>& args) const {
    core::ScriptHostLink* host = link();
    // An expired link and a link without a caller both drop the call silently.
    if (core::ScriptCaller* caller = host ? host->caller() : nullptr) caller->CallLuaFunc(funcName, args);
}

} // namespace net
