/*
 * Passes a component's task calls to the scheduler of the engine its game object belongs to, and
 * its activity changes to that engine.
 */
#include "platform/engine/MonoBehaviour.h"

#include <stdexcept>

#include "platform/engine/Engine.h"

namespace engine {

MonoBehaviour::~MonoBehaviour() = default;

TaskRef MonoBehaviour::startTask(Task task) {
    if (!alive() || !gameObject()) {
        throw std::logic_error("cannot start a task on a destroyed component");
    }
    // Passing this as owner lets stopAllTasks() pick out the component's own tasks later.
    return gameObject()->engine().tasks().start(std::move(task), this);
}

void MonoBehaviour::stopTask(const TaskRef& task) {
    if (gameObject()) gameObject()->engine().tasks().stop(task);
}

void MonoBehaviour::stopAllTasks() {
    if (gameObject()) gameObject()->engine().tasks().stopAll(this);
}

void MonoBehaviour::enabledStateChanged(bool nowActive) {
    gameObject()->engine().behaviourActivityChanged(*this, nowActive);
}

} // namespace engine
