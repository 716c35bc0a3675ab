/*
 * Holds the input service weakly and, on destruction, makes it forget each recorded target; a
 * service already gone is skipped.
 */
#include "platform/input/ScriptListeners.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"

namespace input {

ScriptListeners::ScriptListeners(engine::Engine& engine) : input_(engine.services().share<InputService>()) {}

ScriptListeners::~ScriptListeners() {
    const auto input = input_.lock();
    if (!input) return;
    for (const auto& target : targets_) input->forgetTarget(target.get());
}

} // namespace input
