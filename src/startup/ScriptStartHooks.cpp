#include "startup/ScriptStartHooks.h"

#include "platform/engine/Engine.h"

namespace startup {

ScriptStartHooks& ScriptStartHooks::install(engine::Engine& engine) {
    return engine.services().emplace<ScriptStartHooks>();
}

ScriptStartHooks* ScriptStartHooks::find(engine::Engine& engine) { return engine.services().find<ScriptStartHooks>(); }

} // namespace startup
