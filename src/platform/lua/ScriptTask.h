#pragma once
#include <memory>
#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Task.h"
#include "platform/lua/ScriptWaits.h"

namespace lua {

class Binder;

// A per-frame task that a framework operation handed to scripts (Engine.Task), e.g. the result of
// AssetManager:WaitInit(). It does nothing until a script runs it, once: task:Start(component)
// starts it on that component and returns its wait handle (LuaRuntime.Coroutine), and
// Yield(task, co) starts it on the script host's runner when nobody has yet and resumes the
// coroutine when it has ended. A task that is never started is dropped unrun when Lua collects it.
class ScriptTask {
public:
    explicit ScriptTask(engine::Task task) : task_(std::move(task)) {}

    // Starts the task on `runner`; throws lua::Error when it was started before.
    std::shared_ptr<ScriptWaits::Wait> start(engine::ScriptComponent& runner);
    bool started() const { return running_ != nullptr; }
    // Started and ended (also when it was stopped, or ended with its component).
    bool isDone() const { return running_ && running_->isDone(); }
    // The wait handle once started, else nullptr.
    const std::shared_ptr<ScriptWaits::Wait>& running() const { return running_; }
    std::string toString() const;

    // Binds the class as "Task" into the binder's current module.
    static void Register(Binder& binder);

private:
    engine::Task task_;
    std::shared_ptr<ScriptWaits::Wait> running_;
};

} // namespace lua
