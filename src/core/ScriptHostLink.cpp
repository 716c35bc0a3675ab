#include "core/ScriptHostLink.h"

#include "platform/engine/Engine.h"

namespace core {

ScriptHostLink& ScriptHostLink::install(engine::Engine& engine) { return engine.services().emplace<ScriptHostLink>(); }

std::shared_ptr<ScriptHostLink> ScriptHostLink::of(engine::Engine& engine) {
    engine.services().get<ScriptHostLink>();
    return engine.services().share<ScriptHostLink>();
}

ScriptCaller* ScriptHostLink::callerOf(const engine::Engine& engine) {
    const ScriptHostLink* link = engine.services().find<ScriptHostLink>();
    return link ? link->caller() : nullptr;
}

void ScriptHostLink::clearCaller(const ScriptCaller* caller) {
    if (caller_ == caller) caller_ = nullptr;
}

} // namespace core
