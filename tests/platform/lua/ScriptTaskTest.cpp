/*
 * Checks how scripts handle a C++ coroutine task: starting it on a component, waiting for it from
 * a Lua coroutine, stopping it, and misusing it. The fixture gives scripts a factory for tasks
 * that count their steps in a shared counter, and the tests advance frames and compare that
 * counter with what the script sees. A task does nothing until it is started.
 */
#include "platform/lua/ScriptTask.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/EngineBindings.h"

namespace {

using luatest::LuaTestState;

class Runner : public engine::ScriptComponent {
public:
    std::string typeName() const override { return "Runner"; }
};

// Counts one step per frame, `frames` times.
engine::Task countFrames(std::shared_ptr<int> steps, int frames) {
    for (int i = 0; i < frames; ++i) {
        // The wait comes before the count, so a step is made only once a frame has passed, and a
        // task stopped while waiting adds nothing more.
        co_await engine::NextFrame{};
        ++*steps;
    }
}

// MakeTask(frames) hands scripts a framework task, as AssetManager:WaitInit() does; Steps() tells
// how many steps tasks made so far.
class ScriptTaskTest : public ::testing::Test {
protected:
    ScriptTaskTest() {
        {
            lua::Binder binder(t.state());
            binder.beginModule(lua::EngineBindings::ModuleName);
            lua::EngineBindings::Register(binder);
            // With the Engine module closed, the two functions that follow become globals.
            binder.endModule();
            // Both lambdas hold their own share of the counter. The `steps` member is destroyed
            // before the Lua state that keeps them, so capturing `this` or a reference would leave
            // them with a dead counter.
            binder.function("MakeTask", [steps = steps](int frames) { return countFrames(steps, frames); });
            binder.function("Steps", [steps = steps] { return *steps; });
        }
        runner = t.engine().createObject("runner")->addComponent<Runner>();
        t.state().registerWaitFunctions(*runner);
        // Pushed as its base class, the type that Start expects.
        lua::push(t.L(), static_cast<engine::ScriptComponent*>(runner));
        lua_setglobal(t.L(), "runner");
    }
    // Going through tostring lets objects and booleans be compared as text alike.
    std::string text(const std::string& expression) { return t.eval<std::string>("tostring(" + expression + ")"); }

    LuaTestState t;
    std::shared_ptr<int> steps = std::make_shared<int>(0);
    Runner* runner = nullptr;
};

TEST_F(ScriptTaskTest, StartRunsTheTaskOnAComponent) {
    // `before` is taken ahead of Start because the task's text changes with its state.
    t.run("task = MakeTask(3) before = tostring(task) handle = task:Start(runner)");
    EXPECT_EQ(text("before"), "Task (not started)");
    EXPECT_EQ(text("handle"), "Coroutine");
    EXPECT_EQ(text("task.started"), "true");
    EXPECT_EQ(text("handle.isDone"), "false");
    // The limit ends the wait if the task never finishes.
    ASSERT_TRUE(t.fixture().runUntil([&] { return t.eval<bool>("handle.isDone"); }, 10));
    EXPECT_EQ(*steps, 3);
    EXPECT_EQ(text("task.isDone"), "true");
    EXPECT_EQ(text("task"), "Task (done)");
}

// coroutine.www(task) starts a task nobody started on the script host's runner, and waits for a
// started one without starting it again.
TEST_F(ScriptTaskTest, YieldWaitsUntilTheTaskHasEnded) {
    const struct {
        const char* name;
        const char* prepare;
    } cases[] = {{"not started", ""}, {"started by the script", "task:Start(runner)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *steps = 0;
        // -1 marks a coroutine that has not gone on yet. 0 could not serve, as Steps() would
        // return it if the coroutine resumed too early.
        t.run(std::string("after = -1 task = MakeTask(2) ") + c.prepare +
              " coroutine.start(function() coroutine.www(task) after = Steps() end)");
        ASSERT_TRUE(t.fixture().runUntil([&] { return t.eval<int>("after") >= 0; }, 10))
            << "the coroutine never went on";
        EXPECT_EQ(t.eval<int>("after"), 2) << "resumed once the task had run all its steps";
        // Further frames give a second run the time to show: it would take the counter from 2 to
        // 4.
        t.fixture().frames(3);
        EXPECT_EQ(*steps, 2) << "the task ran once";
    }
}

// The count of '1' in the overload message is the task itself, passed by the colon call. Each
// source makes a new task, so running it again for the failure text gives the same error.
TEST_F(ScriptTaskTest, MisuseIsAnError) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"local task = MakeTask(1) task:Start(runner) task:Start(runner)", "this Task has been started already"},
        {"MakeTask(1):Start(nil)", "bad argument #2 to 'Start' (ScriptComponent expected, got nil)"},
        {"MakeTask(1):Start()", "no overload for method takes '1' arguments"},
        {"MakeTask(1):Resume()", "attempt to call method 'Resume' (a nil value)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.errorOf(c.source).find(c.error) != std::string::npos, true)
            << c.source << " -> " << t.errorOf(c.source);
    }
}

TEST_F(ScriptTaskTest, ATaskNobodyStartsNeverRuns) {
    // Lua finalizes an unreachable object in one collection and frees it in a later one, hence two
    // calls.
    t.run("local task = MakeTask(1) task = nil collectgarbage() collectgarbage()");
    t.fixture().frames(3);
    EXPECT_EQ(*steps, 0);
}

TEST_F(ScriptTaskTest, StopCoroutineStopsAStartedTask) {
    t.run("handle = MakeTask(5):Start(runner)");
    t.fixture().frames(2);
    t.run("StopCoroutine(handle)");
    const int stoppedAt = *steps;
    // Had the task gone on, these five frames would have been enough for it to reach its fifth
    // step.
    t.fixture().frames(5);
    EXPECT_EQ(*steps, stoppedAt);
    EXPECT_LT(stoppedAt, 5);
    // A stopped task counts as done, although it did not run to its end.
    EXPECT_EQ(text("handle.isDone"), "true");
}

} // namespace
