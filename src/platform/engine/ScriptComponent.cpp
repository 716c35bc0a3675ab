#include "platform/engine/ScriptComponent.h"

#include <stdexcept>

#include "platform/engine/Engine.h"

namespace engine {

ScriptComponent::~ScriptComponent() = default;

TaskRef ScriptComponent::startTask(Task task) {
    if (!alive() || !gameObject()) {
        throw std::logic_error("cannot start a task on a destroyed component");
    }
    return gameObject()->engine().tasks().start(std::move(task), this);
}

void ScriptComponent::stopTask(const TaskRef& task) {
    if (gameObject()) gameObject()->engine().tasks().stop(task);
}

void ScriptComponent::stopAllTasks() {
    if (gameObject()) gameObject()->engine().tasks().stopAll(this);
}

void ScriptComponent::enabledStateChanged(bool nowActive) {
    Engine& engine = gameObject()->engine();
    // Switched off while active: the component is already disabled here, which the engine's
    // activity walk takes for "was off before", so the deactivation handler is raised directly.
    if (!nowActive) {
        if (created_) engine.guard([this] { onDeactivate(); });
        return;
    }
    engine.behaviourActivityChanged(*this, nowActive);
}

} // namespace engine
