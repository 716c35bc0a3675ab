/*
 * Wraps an engine task so that a script can start it once and watch it through a wait handle.
 * running_ doubles as the started flag, and start() moves the task out as it sets it.
 */
#include "platform/lua/ScriptTask.h"

#include "platform/lua/ClassBinder.h"
#include "platform/lua/ConvertTask.h"
#include "platform/lua/LuaError.h"

namespace lua {

std::shared_ptr<ScriptWaits::Wait> ScriptTask::start(engine::ScriptComponent& runner) {
    // A coroutine frame runs once: a second start would have nothing left to run.
    if (started()) throw Error("this Task has been started already");
    running_ = std::make_shared<ScriptWaits::Wait>(
        ScriptWaits::Wait{runner.startTask(std::move(task_)), engine::Ref<engine::ScriptComponent>(&runner)});
    return running_;
}

std::string ScriptTask::toString() const {
    // Asked first because isDone() is also false for a task not yet started, which would otherwise
    // read as running.
    if (!started()) return "Task (not started)";
    return isDone() ? "Task (done)" : "Task (running)";
}

void ScriptTask::Register(Binder& binder) {
    ClassBinder<ScriptTask>(binder, "Task")
        .function("Start", &ScriptTask::start)
        .property("isDone", &ScriptTask::isDone)
        .property("started", &ScriptTask::started);
}

void pushTask(lua_State* L, engine::Task task) {
    auto object = std::make_shared<ScriptTask>(std::move(task));
    Convert<std::shared_ptr<ScriptTask>>::push(L, object);
}

} // namespace lua
