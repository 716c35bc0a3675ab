/*
 * Lets Lua coroutines wait on engine time. A wait function takes a coroutine, starts a C++ task on
 * the runner component and returns a handle to it; the task suspends on an engine awaitable, then
 * calls ScriptWaits::resume, which runs the Lua side up to its next yield, its end or an error.
 * Yield first turns its operand into a done test, which may itself start a task, and the waiting
 * task polls that test frame by frame.
 */
#include "platform/lua/ScriptWaits.h"

#include "platform/lua/BoundTypes.h"

#include <lua.hpp>

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/lua/CallTrace.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/ErrorReport.h"
#include "platform/lua/Handle.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/ScriptTask.h"

namespace lua {

namespace {

// A coroutine argument: kept by reference while its task waits.
struct Thread {
    // The argument's stack slot is gone once the bound call returns, while the task resumes the
    // thread later, so an index would not do.
    LuaRef ref;
};

} // namespace

template <>
struct Convert<Thread> {
    static Thread check(lua_State* L, int i) {
        if (!lua_isthread(L, i)) throwArgError(L, i, "thread");
        return {LuaRef(Runtime::of(L).reference(L, i))};
    }
    static bool is(lua_State* L, int i) { return lua_isthread(L, i); }
};
template <>
struct TypeName<Thread> {
    static std::string of(TypeContext&) { return "thread"; }
};

namespace {

using Wait = ScriptWaits::Wait;
using Enumerator = ScriptWaits::Enumerator;

// ---- the tasks ----

engine::Task resumeAfterSeconds(double seconds, LuaRef thread) {
    // The parameters are taken by value, so they live in the task's own frame across the
    // suspension.
    co_await engine::WaitSeconds{seconds};
    ScriptWaits::resume(thread);
}
engine::Task resumeAfterFixedStep(LuaRef thread) {
    co_await engine::FixedUpdateStep{};
    ScriptWaits::resume(thread);
}
engine::Task resumeAtEndOfFrame(LuaRef thread) {
    co_await engine::EndOfFrame{};
    ScriptWaits::resume(thread);
}
engine::Task resumeNextFrame(LuaRef thread) {
    co_await engine::NextFrame{};
    ScriptWaits::resume(thread);
}
// The operation is asked from the next frame on, also when it is done already: the coroutine that
// waits on it has not yielded yet while this task starts.
engine::Task resumeWhenDone(std::function<bool()> done, LuaRef thread) {
    do {
        co_await engine::NextFrame{};
    } while (!done());
    ScriptWaits::resume(thread);
}
// The function is asked before the first wait: results true, true, false make three calls with two
// frame waits between them, and an immediate false ends the task without waiting.
engine::Task runEnumerator(LuaFunction function) {
    while (function.invoke<bool>()) co_await engine::NextFrame{};
}

engine::ScriptComponent& liveRunner(const engine::Ref<engine::ScriptComponent>& runner) {
    if (!runner) throw Error("the component that runs script coroutines is gone");
    return *runner;
}

// The handle records the runner beside the task because StopCoroutine has to go back to that
// component to stop it.
std::shared_ptr<Wait> startOn(const engine::Ref<engine::ScriptComponent>& runner, engine::Task task) {
    engine::ScriptComponent& r = liveRunner(runner);
    return std::make_shared<Wait>(Wait{r.startTask(std::move(task)), runner});
}

// When the operation given to Yield is done: wait handles, enumerators, and objects of classes
// with isDone(). The object is kept alive (plain) or followed (engine) until then.
std::function<bool()> donePredicate(lua_State* L, int index, const engine::Ref<engine::ScriptComponent>& runner) {
    // The aliasing shared_ptr shares ownership with the handle's owner while pointing at the Wait,
    // so it stays valid when the script drops its handle.
    if (auto* wait = static_cast<Wait*>(objectAt(L, index, typeKey<Wait>()))) {
        auto held = std::shared_ptr<Wait>(ownerAt(L, index), wait);
        return [held] { return held->isDone(); };
    }
    // Yielding on a wrapped coroutine is what starts it. A second Yield on the same one gets the
    // task already running.
    if (auto* enumerator = static_cast<Enumerator*>(objectAt(L, index, typeKey<Enumerator>()))) {
        auto running = ScriptWaits::start(*enumerator, liveRunner(runner));
        return [running] { return running->isDone(); };
    }
    // ScriptTask::start throws on a second call, so a started task is joined through its existing
    // handle.
    if (auto* task = static_cast<ScriptTask*>(objectAt(L, index, typeKey<ScriptTask>()))) {
        auto running = task->started() ? task->running() : task->start(liveRunner(runner));
        return [running] { return running->isDone(); };
    }
    const Handle* handle = Handle::at(L, index);
    if (handle && handle->alive() && handle->klass().isDone) {
        auto owner = handle->owner();
        auto life = handle->life();
        void* object = handle->object();
        bool (*isDone)(void*) = handle->klass().isDone;
        // The life flag is tested first, so isDone is not called on an object that has died. Such
        // an object counts as done, and its waiter goes on.
        return [owner, life, object, isDone] { return (life && !*life) || isDone(object); };
    }
    throwArgError(L, index, "operation");
}

} // namespace

// ---- resuming ----

void ScriptWaits::resume(const LuaRef& thread) {
    lua_State* L = thread.state();
    if (!L) return;  // the state is gone: nothing left to resume
    thread.push(L);
    // The caller's reference still anchors the coroutine after the pop, so the bare pointer stays
    // usable below.
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    if (!co) return;
    // A coroutine not started yet (its function alone on its stack, no call in progress) starts
    // from its beginning; one running, or dead, is left alone.
    lua_Debug frame;
    // A fresh thread has status 0, its function on the stack and no frame. A finished one also has
    // status 0 but an empty stack, and a running one has a frame.
    const bool notStarted = lua_status(co) == 0 && lua_gettop(co) > 0 && lua_getstack(co, 0, &frame) == 0;
    if (lua_status(co) != LUA_YIELD && !notStarted) return;
    Runtime& runtime = *thread.slot()->runtime();
    const int status = [&] {
        const CallTrace trace(runtime.engine().trace(), co);
        // The function itself is not an argument: alone on the stack it gives 1 - 1 = 0.
        return lua_resume(co, notStarted ? lua_gettop(co) - 1 : 0);
    }();
    // Yielded or returned values are dropped. A finished coroutine that kept a result on its stack
    // would pass the notStarted test next time.
    if (status == 0 || status == LUA_YIELD) {
        lua_settop(co, 0);
        return;
    }
    // lua_resume leaves the failed stack as it was, so the watcher, message and traceback must
    // read it before it is cleared.
    if (runtime.raisesWatched()) runtime.raised(co, 0);
    std::string text = "coroutine: " + ErrorReport::messageOf(co, -1);
    std::string traceback = ErrorReport::tracebackOf(L, co);
    lua_settop(co, 0);
    throw Error(text, std::move(traceback));
}

std::shared_ptr<Wait> ScriptWaits::start(Enumerator& enumerator, engine::ScriptComponent& runner) {
    if (!enumerator.running) {
        enumerator.running = startOn(engine::Ref<engine::ScriptComponent>(&runner), runEnumerator(enumerator.function));
    }
    return enumerator.running;
}

// ---- registration ----

void ScriptWaits::RegisterHandles(Binder& binder) {
    ClassBinder<Wait>(binder, "Coroutine").property("isDone", &Wait::isDone);
    ClassBinder<Enumerator>(binder, "LuaEnumerator").property("isDone", &Enumerator::isDone);
}

void ScriptWaits::Register(LuaState& state, engine::ScriptComponent& runner) {
    Binder binder(state);
    const engine::Ref<engine::ScriptComponent> on(&runner);
    binder
        .function(
            "WaitForSeconds",
            [on](double seconds, Thread co) { return startOn(on, resumeAfterSeconds(seconds, std::move(co.ref))); })
        .function("WaitForFixedUpdate",
                  [on](Thread co) { return startOn(on, resumeAfterFixedStep(std::move(co.ref))); })
        .function("WaitForEndOfFrame", [on](Thread co) { return startOn(on, resumeAtEndOfFrame(std::move(co.ref))); })
        .function("Yield",
                  [on](AnyValue value, Thread co) {
                      // A number is not a delay: Yield(5, co) waits one frame, like nil.
                      if (value.type() == LUA_TNIL || value.type() == LUA_TNONE || value.type() == LUA_TNUMBER) {
                          return startOn(on, resumeNextFrame(std::move(co.ref)));
                      }
                      return startOn(on, resumeWhenDone(donePredicate(value.L, value.index, on), std::move(co.ref)));
                  })
        .function("StopCoroutine",
                  [](const std::shared_ptr<Wait>& wait) {
                      // A nil handle or a vanished runner is ignored. The Lua coroutine itself is
                      // not touched here.
                      if (wait && wait->runner) wait->runner->stopTask(wait->task);
                  })
        .function("WrapLuaCoroutine", [](LuaFunction function) {
            if (!function) throw Error("WrapLuaCoroutine: function expected");
            return std::make_shared<Enumerator>(Enumerator{std::move(function), nullptr});
        });
}

} // namespace lua
