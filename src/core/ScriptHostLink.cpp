#include "core/ScriptHostLink.h"

#include "platform/engine/Engine.h"

namespace core {

std::shared_ptr<ScriptHostLink> ScriptHostLink::of(engine::Engine& engine) {
    if (auto link = engine.findService<ScriptHostLink>()) return link;
    auto link = std::make_shared<ScriptHostLink>();
    engine.attachService(link);
    return link;
}

ScriptCaller* ScriptHostLink::currentCaller() {
    engine::Engine* engine = engine::Engine::currentOrNull();
    if (!engine) return nullptr;
    const auto link = engine->findService<ScriptHostLink>();
    return link ? link->caller() : nullptr;
}

void ScriptHostLink::clearCaller(const ScriptCaller* caller) {
    if (caller_ == caller) caller_ = nullptr;
}

} // namespace core
