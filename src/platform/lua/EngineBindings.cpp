/*
 * Registers the engine's side of the Lua API by passing one binder through three groups of
 * bindings.
 */
#include "platform/lua/EngineBindings.h"

#include "platform/lua/ApplicationBindings.h"
#include "platform/lua/ObjectBindings.h"
#include "platform/lua/ScriptTask.h"

namespace lua {

void EngineBindings::Register(Binder& binder) {
    ObjectBindings::Register(binder);
    ApplicationBindings::Register(binder);
    ScriptTask::Register(binder);
}

} // namespace lua
