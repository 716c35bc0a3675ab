/*
 * Coroutine tasks are started on a host component and resumed by engine frames of 0.1 s, while
 * each task writes its progress to a shared trace. A task runs inside startTask() up to its first
 * wait; after that, the frames a test runs decide when it goes on. The tests compare the trace and
 * the returned TaskRef after chosen frames, covering the kinds of wait, nesting, errors, and the
 * end of a task by stopping it or destroying its component.
 */
#include "platform/engine/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class Host : public ScriptComponent {};

struct Flag {
    // Having isDone() is enough to be awaited. The test changes this flag after the wait began, so
    // the wait has to watch this object and not a copy.
    bool done = false;
    bool isDone() const { return done; }
};

class TaskTest : public ::testing::Test {
protected:
    // Member order matters: trace outlives the engine, so a task still suspended at teardown can
    // write to it from a destructor, and host comes last because its initializer uses fx.
    std::vector<std::string> trace;
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{0.1};
    Host* host = fx.engine().createObject("host")->addComponent<Host>();
};

TEST_F(TaskTest, RunsAtOnceUpToFirstWait) {
    // A coroutine lambda reads its captures through the closure object, not from its own frame.
    // The closure therefore has a name and lives to the end of the test; a temporary would be gone
    // by the first resume.
    auto body = [this]() -> Task {
        trace.push_back("begin");
        co_await NextFrame{};
        trace.push_back("after frame");
    };
    TaskRef ref = host->startTask(body());
    EXPECT_EQ(trace, (std::vector<std::string>{"begin"}));
    EXPECT_FALSE(ref.isDone());
    fx.frame();
    EXPECT_EQ(trace.back(), "after frame");
    EXPECT_TRUE(ref.isDone());
}

TEST_F(TaskTest, WaitsFollowScaledGameTime) {
    auto body = [this]() -> Task {
        co_await WaitSeconds{1.0};
        trace.push_back("1s");
    };
    host->startTask(body());
    fx.engine().time().setTimeScale(0.5);
    // The wait needs 1 s of game time: 10 frames at scale 0.5 give 0.5 s, 50 at scale 0 give
    // nothing, 4 at scale 1 bring it to 0.9 s, and one more reaches 1.0 s.
    fx.frames(10);  // 1 s of frames, 0.5 s of game time
    EXPECT_TRUE(trace.empty());
    fx.engine().time().setTimeScale(0);
    fx.frames(50);
    EXPECT_TRUE(trace.empty()) << "time stands still at scale 0";
    fx.engine().time().setTimeScale(1);
    fx.frames(4);
    EXPECT_TRUE(trace.empty());
    fx.frames(1);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_NEAR(fx.engine().time().time(), 1.0, 1e-9);
}

TEST_F(TaskTest, EndOfFrameComesAfterLateUpdateAndTwoWaitsSpanTwoFrames) {
    auto body = [this]() -> Task {
        co_await EndOfFrame{};
        trace.push_back("eof1@" + std::to_string(fx.engine().time().frameCount()));
        co_await EndOfFrame{};
        trace.push_back("eof2@" + std::to_string(fx.engine().time().frameCount()));
    };
    // This makes the frame count 1, so the task started next sees its first end of frame in frame
    // 2. The second wait begins during that end of frame and must not be met by it, or the trace
    // would show eof2@2.
    fx.frame();
    host->startTask(body());
    fx.frame();
    fx.frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"eof1@2", "eof2@3"}));
}

TEST_F(TaskTest, NestedTaskRunsInsideAndCallerGoesOnWhenItEnds) {
    auto inner = [this]() -> Task {
        trace.push_back("inner start");
        co_await NextFrame{};
        co_await NextFrame{};
        trace.push_back("inner end");
    };
    auto outer = [&, this]() -> Task {
        trace.push_back("outer start");
        // The inner task starts within this await, without losing a frame, and the outer one goes
        // on in the same frame in which the inner one ends.
        co_await inner();
        trace.push_back("outer end");
    };
    TaskRef ref = host->startTask(outer());
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start"}));
    fx.frame();
    EXPECT_EQ(trace.size(), 2u);
    fx.frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_TRUE(ref.isDone());
}

TEST_F(TaskTest, AwaitsPollableAndStartedTasks) {
    Flag flag;
    auto waiter = [&, this]() -> Task {
        co_await flag;
        trace.push_back("flag");
    };
    auto longOne = []() -> Task { co_await WaitSeconds{0.5}; };
    // The TaskRef is taken by value, so the coroutine frame holds its own copy across the wait.
    auto waitsOther = [&, this](TaskRef other) -> Task {
        co_await other;
        trace.push_back("other done");
    };
    host->startTask(waiter());
    TaskRef other = host->startTask(longOne());
    host->startTask(waitsOther(other));
    fx.frames(2);
    EXPECT_TRUE(trace.empty());
    flag.done = true;
    fx.frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"flag"}));
    // Frames 4 and 5 since the start: the 0.5 s wait ends in the fifth, and the task waiting for
    // it is through by then.
    fx.frames(2);
    EXPECT_EQ(trace.back(), "other done");
}

TEST_F(TaskTest, ErrorEndsTaskAndIsLoggedOnceThroughNesting) {
    auto inner = []() -> Task {
        co_await NextFrame{};
        // The error leaves the inner task, passes through the await in the outer one and ends that
        // too. Both levels together must count as one error.
        throw std::runtime_error("inner failed");
    };
    auto outer = [&, this]() -> Task {
        co_await inner();
        trace.push_back("not reached");
    };
    TaskRef ref = host->startTask(outer());
    fx.frame();
    EXPECT_TRUE(ref.isDone());
    EXPECT_TRUE(ref.failed());
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(log.count("inner failed"), 1u);
    EXPECT_EQ(fx.engine().errorCount(), 1u);
}

TEST_F(TaskTest, TaskEndsWithItsComponent) {
    struct Probe {
        std::vector<std::string>& trace;
        // Runs when the coroutine frame is destroyed. The endless loop below has no other exit, so
        // this entry proves that the suspended task was torn down with its component.
        ~Probe() { trace.push_back("frame destroyed"); }
    };
    auto body = [this]() -> Task {
        Probe probe{trace};
        for (;;) co_await NextFrame{};
    };
    TaskRef ref = host->startTask(body());
    fx.frame();
    fx.engine().destroyImmediate(host);
    EXPECT_TRUE(ref.isDone());
    EXPECT_EQ(trace, (std::vector<std::string>{"frame destroyed"}));
    // Further frames must not try to resume the destroyed coroutine.
    fx.frames(2);
}

TEST_F(TaskTest, TaskMayDestroyItsOwnComponent) {
    auto body = [this]() -> Task {
        co_await NextFrame{};
        // The coroutine is running here, so its frame cannot be freed yet. It carries on to its
        // next wait and is not resumed from there.
        fx.engine().destroyImmediate(host);
        trace.push_back("went on to the next wait");
        co_await NextFrame{};
        trace.push_back("never");
    };
    host->startTask(body());
    fx.frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"went on to the next wait"}));
}

TEST_F(TaskTest, StopEndsTaskAndWaitUntilPollsOncePerFrame) {
    int polls = 0;
    auto body = [&]() -> Task { co_await WaitUntil{[&] { ++polls; return false; }}; };
    TaskRef ref = host->startTask(body());
    fx.frames(3);
    // The count includes starting the task: start and three frames together make three polls.
    EXPECT_EQ(polls, 3);
    host->stopTask(ref);
    fx.frames(2);
    EXPECT_EQ(polls, 3);
    EXPECT_TRUE(ref.isDone());
}

TEST_F(TaskTest, FixedStepWaitResumesAfterFixedHandlers) {
    auto body = [this]() -> Task {
        co_await FixedUpdateStep{};
        trace.push_back("fixed " + std::to_string(fx.engine().time().fixedTime()));
    };
    host->startTask(body());
    fx.frame();
    ASSERT_EQ(trace.size(), 1u);
    // rfind with position 0 tests for a prefix, since to_string adds further decimals. The 0.1 s
    // frame has room for several 0.02 s steps, but the wait ends after the first.
    EXPECT_EQ(trace[0].rfind("fixed 0.02", 0), 0u);
}

} // namespace
