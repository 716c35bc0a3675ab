/*
 * Starts Lua coroutines in a test engine, moves game time or frames on, and checks when and in
 * what order they go on after a wait. A script runs inside t.run up to its first wait. The C++
 * side then drives the engine through t.fixture() and reads the script's global variables back
 * with t.eval. The wait functions are registered on a runner component before a test's script
 * runs. Errors raised after a wait are read from the engine's error count and the log, not from
 * t.run.
 */
#include "platform/lua/ScriptWaits.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"

namespace {

using luatest::LuaTestState;

// Adds no behaviour to ScriptComponent. It gives registerWaitFunctions a concrete component to
// work on.
class Runner : public engine::ScriptComponent {
public:
    std::string typeName() const override { return "Runner"; }
};

class ScriptWaitsTest : public ::testing::Test {
protected:
    // The member t is built before this body runs, so the engine and the Lua state are ready here.
    // The wait functions are registered now because the test scripts call them straight away.
    ScriptWaitsTest() {
        runner = t.engine().createObject("runner")->addComponent<Runner>();
        t.state().registerWaitFunctions(*runner);
    }
    LuaTestState t;
    // A plain pointer to the component that addComponent returned; the fixture does not delete it.
    Runner* runner;
};

TEST_F(ScriptWaitsTest, WaitForSecondsResumesAfterGameTime) {
    // coroutine.start runs the body at once up to the first wait, so steps is already 1 before
    // time moves on.
    t.run("steps = 0 coroutine.start(function() steps = 1 coroutine.wait(0.5) steps = 2 end)");
    EXPECT_EQ(t.eval<int>("steps"), 1);
    // 0.3 s is short of the 0.5 s wait; the second advance brings the total to 0.6 s and ends it.
    t.fixture().advance(0.3);
    EXPECT_EQ(t.eval<int>("steps"), 1);
    t.fixture().advance(0.3);
    EXPECT_EQ(t.eval<int>("steps"), 2);
}

TEST_F(ScriptWaitsTest, StepAndEndOfFrameAndFixedUpdate) {
    // A letter is added only after the wait before it has ended, so "sef" proves that the three
    // kinds of wait each let the coroutine go on, in this order.
    t.run(
        "trace = '' coroutine.start(function() coroutine.step() trace = trace .. 's' "
        "coroutine.waitforendofframe() trace = trace .. 'e' coroutine.waitforfixedupdate() trace = trace .. 'f' end)");
    EXPECT_TRUE(t.fixture().runUntil([&] { return t.eval<std::string>("trace") == "sef"; }, 10));
}

TEST_F(ScriptWaitsTest, StopCoroutineEndsTheWait) {
    // The coroutine is stopped while it is still inside its wait. Advancing 0.5 s, five times that
    // wait, would show a resume that still came through.
    t.run("done = false co = coroutine.start(function() coroutine.wait(0.1) done = true end) coroutine.stop(co)");
    t.fixture().advance(0.5);
    EXPECT_FALSE(t.eval<bool>("done"));
}

TEST_F(ScriptWaitsTest, WrappedFunctionRunsPerFrameAndCanBeAwaited) {
    // The wrapped function returns true for n = 1 and n = 2 and false for n = 3, which ends it.
    // The later check for exactly 3 shows that it is not called again once it has returned false.
    t.run("n = 0 after = false local e = WrapLuaCoroutine(function() n = n + 1 return n < 3 end) "
          "coroutine.start(function() coroutine.www(e) after = true end)");
    EXPECT_TRUE(t.fixture().runUntil([&] { return t.eval<bool>("after"); }, 10));
    EXPECT_EQ(t.eval<int>("n"), 3);
}

TEST_F(ScriptWaitsTest, ErrorInAResumedCoroutineReachesTheEngine) {
    // The step puts the error off until a later frame, so it is raised while the engine resumes
    // the coroutine and not inside t.run. Level 0 keeps Lua from putting a position before the
    // message.
    t.run("coroutine.start(function() coroutine.step() error('inside', 0) end)");
    const auto before = t.engine().errorCount();
    t.fixture().frames(2);
    EXPECT_EQ(t.engine().errorCount(), before + 1);
    EXPECT_TRUE(t.log().contains("inside"));
}

// A coroutine waiting on coroutine.step or coroutine.wait goes on in the same frame as one waiting
// through the wait functions' own tasks, for frame waits and for game-time waits of every size.
TEST_F(ScriptWaitsTest, QueuedWaitsEndOnTheFrameTheWaitFunctionsEndThem) {
    // Each row pairs a queued wait with the same wait written through the wait functions. A
    // fraction of a frame is dropped, so step(2.7) matches two yields, and step(0) matches no wait
    // at all, so both sides finish before the first frame.
    const struct {
        const char* queued;
        const char* viaTask;
    } cases[] = {
        {"coroutine.step()", "Yield(nil, coroutine.running()) coroutine.yield()"},
        {"coroutine.step(3)", "for i = 1, 3 do Yield(nil, coroutine.running()) coroutine.yield() end"},
        {"coroutine.step(2.7)", "for i = 1, 2 do Yield(nil, coroutine.running()) coroutine.yield() end"},
        {"coroutine.step(0)", ""},
        {"coroutine.wait(0)", "WaitForSeconds(0, coroutine.running()) coroutine.yield()"},
        {"coroutine.wait(0.001)", "WaitForSeconds(0.001, coroutine.running()) coroutine.yield()"},
        {"coroutine.wait(1 / 60)", "WaitForSeconds(1 / 60, coroutine.running()) coroutine.yield()"},
        {"coroutine.wait(0.05)", "WaitForSeconds(0.05, coroutine.running()) coroutine.yield()"},
        {"coroutine.wait(0.5)", "WaitForSeconds(0.5, coroutine.running()) coroutine.yield()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queued);
        // Both globals go back to nil first, because the cases share one Lua state and a true left
        // by the case before would look like an instant finish.
        t.run(std::string("queued, viaTask = nil, nil "
                          "coroutine.start(function() ") + c.queued + " queued = true end) "
              "coroutine.start(function() " + c.viaTask + " viaTask = true end)");
        // 0 stands for finished during t.run, -1 for still waiting. Comparing with true in Lua
        // makes an unset global read as false instead of nil.
        int queuedFrame = t.eval<bool>("queued == true") ? 0 : -1;
        int taskFrame = t.eval<bool>("viaTask == true") ? 0 : -1;
        for (int frame = 1; frame <= 60 && (queuedFrame < 0 || taskFrame < 0); ++frame) {
            t.fixture().frame();
            if (queuedFrame < 0 && t.eval<bool>("queued == true")) queuedFrame = frame;
            if (taskFrame < 0 && t.eval<bool>("viaTask == true")) taskFrame = frame;
        }
        // Without this check two coroutines that never went on would both hold -1 and pass as
        // equal.
        EXPECT_GE(queuedFrame, 0);
        EXPECT_EQ(queuedFrame, taskFrame);
    }
}

// Coroutines whose waits end in one frame go on in the order they began to wait, a longer wait
// before the waits begun after it; stopping one from another in that frame keeps it waiting.
TEST_F(ScriptWaitsTest, QueuedWaitsGoOnInTheOrderTheyBeganAndCanBeStoppedOnTheWay) {
    // stopper names b before b is assigned. That works because b is a global, looked up only when
    // stopper goes on in frame 2.
    t.run("trace = {} "
          "local function note(what) trace[#trace + 1] = what end "
          "long = coroutine.start(function() coroutine.wait(0.03) note('long') coroutine.step() note('long2') end) "
          "a = coroutine.start(function() while true do coroutine.step() note('a') end end) "
          "stopper = coroutine.start(function() coroutine.step(2) coroutine.stop(b) note('stop') end) "
          "b = coroutine.start(function() while true do coroutine.step() note('b') end end)");
    for (int i = 0; i < 4; ++i) t.fixture().frame();
    // Frame 1: a, b. Frame 2: long (0.033 s passed), a, stopper stops b before b's turn. Then a only.
    EXPECT_EQ(t.eval<std::string>("table.concat(trace, ',')"), "a,b,long,a,stop,long2,a,a");
}

TEST_F(ScriptWaitsTest, AQueuedCoroutineThatFailsIsReportedAndTheOthersGoOn) {
    // wait(0) still holds the error back until a frame runs. The failing coroutine is queued
    // first, so n = 3 after three frames shows that the counter lost no turn, not even in the
    // frame of the failure.
    t.run("n = 0 coroutine.start(function() coroutine.wait(0) error('queued failure', 0) end) "
          "coroutine.start(function() while true do coroutine.step() n = n + 1 end end)");
    const auto before = t.engine().errorCount();
    t.fixture().frames(3);
    EXPECT_EQ(t.engine().errorCount(), before + 1);
    EXPECT_TRUE(t.log().contains("queued failure"));
    EXPECT_EQ(t.eval<int>("n"), 3);
}

// The wait functions start a coroutine that has not started yet once the wait is over, from its
// beginning; they never run it before.
TEST_F(ScriptWaitsTest, ANotStartedCoroutineStartsWhenItsWaitIsOver) {
    const char* waits[] = {"WaitForSeconds(0.04, co)", "WaitForEndOfFrame(co)", "WaitForFixedUpdate(co)",
                           "Yield(nil, co)", "Yield(2, co)"};
    for (const char* wait : waits) {
        SCOPED_TRACE(wait);
        // select('#', ...) counts the arguments the coroutine is started with, so "start 0" means
        // that it gets none. The step inside shows that a coroutine started this way can itself
        // wait.
        t.run(std::string(
                  "trace = {} co = coroutine.create(function(...) trace[#trace + 1] = 'start ' .. select('#', ...) "
                  "coroutine.step() trace[#trace + 1] = 'stepped' end) handle = ") +
              wait);
        EXPECT_EQ(t.eval<std::string>("coroutine.status(co)"), "suspended") << "not run at once";
        ASSERT_TRUE(t.fixture().runUntil([&] { return t.eval<int>("#trace") == 2; }, 10));
        EXPECT_EQ(t.eval<std::string>("table.concat(trace, ',')"), "start 0,stepped");
        EXPECT_TRUE(t.eval<bool>("handle.isDone"));
        EXPECT_EQ(t.eval<std::string>("coroutine.status(co)"), "dead");
    }
    // 0.03 s is less than the 0.04 s wait and 0.06 s is more, so the start has to fall in the
    // second advance.
    t.run("trace = {} co = coroutine.create(function() trace[#trace + 1] = 'start' end) WaitForSeconds(0.04, co)");
    t.fixture().advance(0.03);
    EXPECT_EQ(t.eval<int>("#trace"), 0) << "the wait is not over yet";
    t.fixture().advance(0.03);
    EXPECT_EQ(t.eval<int>("#trace"), 1);
}

// Done already (a wait handle whose coroutine has ended): the coroutine goes on on the next frame,
// as it does for an operation that is done later.
TEST_F(ScriptWaitsTest, WaitingOnAnOperationDoneAlreadyGoesOnTheNextFrame) {
    // Resuming the empty coroutine runs it to its end, so Yield is handed one that is already
    // dead.
    t.run("ended = coroutine.create(function() end) coroutine.resume(ended) done = Yield(nil, ended)");
    t.fixture().frames(2);
    ASSERT_TRUE(t.eval<bool>("done.isDone"));
    t.run("after = nil coroutine.start(function() coroutine.www(done) after = true end)");
    t.fixture().frame();
    EXPECT_TRUE(t.eval<bool>("after == true"));
}

} // namespace
