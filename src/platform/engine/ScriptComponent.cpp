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
    gameObject()->engine().behaviourActivityChanged(*this, nowActive);
}

} // namespace engine
