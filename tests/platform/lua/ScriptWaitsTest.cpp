#include "platform/lua/ScriptWaits.h"

#include <gtest/gtest.h>

#include "LuaTestState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"

namespace {

using luatest::LuaTestState;

class Runner : public engine::ScriptComponent {
public:
    std::string typeName() const override { return "Runner"; }
};

class ScriptWaitsTest : public ::testing::Test {
protected:
    ScriptWaitsTest() {
        runner = t.engine().createObject("runner")->addComponent<Runner>();
        t.state().registerWaitFunctions(*runner);
    }
    LuaTestState t;
    Runner* runner;
};

TEST_F(ScriptWaitsTest, WaitForSecondsResumesAfterGameTime) {
    t.run("steps = 0 coroutine.start(function() steps = 1 coroutine.wait(0.5) steps = 2 end)");
    EXPECT_EQ(t.eval<int>("steps"), 1);
    t.fixture().advance(0.3);
    EXPECT_EQ(t.eval<int>("steps"), 1);
    t.fixture().advance(0.3);
    EXPECT_EQ(t.eval<int>("steps"), 2);
}

TEST_F(ScriptWaitsTest, StepAndEndOfFrameAndFixedUpdate) {
    t.run("trace = '' coroutine.start(function() coroutine.step() trace = trace .. 's' "
          "coroutine.waitforendofframe() trace = trace .. 'e' coroutine.waitforfixedupdate() trace = trace .. 'f' end)");
    EXPECT_TRUE(t.fixture().runUntil([&] { return t.eval<std::string>("trace") == "sef"; }, 10));
}

TEST_F(ScriptWaitsTest, StopCoroutineEndsTheWait) {
    t.run("done = false co = coroutine.start(function() coroutine.wait(0.1) done = true end) coroutine.stop(co)");
    t.fixture().advance(0.5);
    EXPECT_FALSE(t.eval<bool>("done"));
}

TEST_F(ScriptWaitsTest, WrappedFunctionRunsPerFrameAndCanBeAwaited) {
    t.run("n = 0 after = false local e = WrapLuaCoroutine(function() n = n + 1 return n < 3 end) "
          "coroutine.start(function() coroutine.www(e) after = true end)");
    EXPECT_TRUE(t.fixture().runUntil([&] { return t.eval<bool>("after"); }, 10));
    EXPECT_EQ(t.eval<int>("n"), 3);
}

TEST_F(ScriptWaitsTest, ErrorInAResumedCoroutineReachesTheEngine) {
    t.run("coroutine.start(function() coroutine.step() error('inside', 0) end)");
    const auto before = t.engine().errorCount();
    t.fixture().frames(2);
    EXPECT_EQ(t.engine().errorCount(), before + 1);
    EXPECT_TRUE(t.log().contains("inside"));
}

} // namespace
