#pragma once
#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Task.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaRef.h"

namespace lua {

class Binder;
class LuaState;

// The script wait functions, globals that resume a Lua coroutine from a per-frame task of one
// component (the runner):
//   WaitForSeconds(seconds, co)  after that much game time
//   WaitForFixedUpdate(co)       after the next fixed step
//   WaitForEndOfFrame(co)        at the end of the frame
//   Yield(value, co)             nil or a number: next frame; an operation with isDone, a wait
//                                handle or a wrapped coroutine: when it is done; an Engine.Task:
//                                started on the runner unless it was, then when it has ended
//   StopCoroutine(handle)        stops the task behind a handle the functions above returned
//   WrapLuaCoroutine(func)       an enumerator: a task that calls func once per frame while it
//                                returns true (wait on it with Yield)
// Each returns a wait handle (LuaRuntime.Coroutine). A coroutine not started yet is started, from
// its beginning, when the wait is over; an operation done already lets the coroutine go on on the
// next frame. A Lua error in a resumed coroutine ends its task with that error (the engine logs it).
class ScriptWaits {
public:
    // The handle of one started task.
    struct Wait {
        engine::TaskRef task;
        engine::Ref<engine::ScriptComponent> runner;
        bool isDone() const { return task.isDone(); }
        std::string toString() const { return "Coroutine"; }
    };
    // A Lua function run as a task: called once per frame while it returns true.
    struct Enumerator {
        LuaFunction function;
        std::shared_ptr<Wait> running;  // once started
        bool isDone() const { return running && running->isDone(); }
        std::string toString() const { return "LuaEnumerator"; }
    };

    static void Register(LuaState& state, engine::ScriptComponent& runner);
    // Binds the handle classes (Coroutine, LuaEnumerator) into the binder's current module; every
    // state has them, so that tasks started by scripts give handles before a runner exists.
    static void RegisterHandles(Binder& binder);

    // Resumes the coroutine held by `thread` when it is suspended, or starts it when it has not
    // started yet; a Lua error is thrown as lua::Error.
    static void resume(const LuaRef& thread);
    // The task that runs `enumerator` (started on `runner` when not started yet).
    static std::shared_ptr<Wait> start(Enumerator& enumerator, engine::ScriptComponent& runner);
};

} // namespace lua
