/*
 * Checks the scopes that running scripts leave in the engine's trace: beats, their listeners,
 * direct callbacks, resumed coroutines and the samples scripts open themselves. The fixture starts
 * the trace, drives the beats and runs the waits; a test adds listeners, runs a frame and takes
 * the recorded events. Nesting is judged by time, one scope lying within the span of another. The
 * last test runs without a trace and expects no events.
 */
#include "platform/lua/CallTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/BeatDriver.h"
#include "platform/lua/Binder.h"
#include "platform/lua/LuaProfiler.h"
#include "platform/lua/LuaTestState.h"

namespace {

using engine::Trace;

class Runner : public engine::ScriptComponent {};

// A state whose engine takes a profile from before the state starts, as the runner's --profile
// does; its beats are driven and its waits run.
class ScriptTraceTest : public ::testing::Test {
protected:
    ScriptTraceTest() {
        t.scripts["game/Loop"] = R"(
local Loop = {}
function Loop.tick()
    ticks = (ticks or 0) + 1
end
function Loop.sampled()
    LuaProfiler.BeginSample(LuaProfiler.GetID("ai"))
    LuaProfiler.BeginSample("path search")
    LuaProfiler.EndSample()
    LuaProfiler.EndSample()
    LuaProfiler.EndSample()  -- one too many: the beat's scope is not the script's to close
end
return Loop)";
        lua::Binder binder(t.state());
        lua::LuaProfiler::Register(binder);
        runner = t.engine().createObject("runner")->addComponent<Runner>();
        t.state().registerWaitFunctions(*runner);
        driver = t.engine().createObject("beats")->addComponent<lua::BeatDriver>();
        // The driver is handed the state whose beats it is to run.
        driver->setState(&t.state());
    }

    // Taking the events empties the trace, so each call returns what was recorded since the last
    // one, including anything done between frames.
    std::vector<Trace::Event> frame() {
        t.fixture().frame();
        return t.engine().trace().takeEvents();
    }
    // Returns the first event of that name, or null. The pointer leads into the given vector, so
    // the vector must outlive it.
    static const Trace::Event* named(const std::vector<Trace::Event>& events, const std::string& name) {
        const auto it =
            std::find_if(events.begin(), events.end(), [&](const Trace::Event& e) { return e.name == name; });
        return it == events.end() ? nullptr : &*it;
    }
    // A null on either side gives false, so a scope that was not recorded fails the check instead
    // of crashing it. Equal start or end times count as inside.
    static bool inside(const Trace::Event* inner, const Trace::Event* outer) {
        return inner && outer && inner->startNs >= outer->startNs &&
               inner->startNs + inner->durationNs <= outer->startNs + outer->durationNs;
    }

    // This replaces the default set-up, so it has to install the platform's services itself.
    luatest::LuaTestState t{[](engine::Engine& e) {
        testsupport::installPlatformServices(e);
        e.trace().start();
    }};
    Runner* runner = nullptr;
    lua::BeatDriver* driver = nullptr;
};

TEST_F(ScriptTraceTest, EachListenerOfABeatIsAScopeNamedByItsFunctionInsideTheBeat) {
    t.run("Loop = require 'game.Loop' UpdateBeat:Add(Loop.tick) LateUpdateBeat:Add(function() end)");
    frame(); // the driver starts
    const std::vector<Trace::Event> events = frame();
    const Trace::Event* beat = named(events, "UpdateBeat");
    ASSERT_NE(beat, nullptr);
    EXPECT_TRUE(inside(named(events, "lua/game/Loop.lua:3"), beat));
    EXPECT_TRUE(inside(named(events, "test:1"), named(events, "LateUpdateBeat")));
    EXPECT_NE(named(events, "collect references"), nullptr);
    EXPECT_NE(named(events, "collection step"), nullptr);
    // No scope was left open at the end of the frame.
    EXPECT_EQ(t.engine().trace().openCount(), 0u);
}

TEST_F(ScriptTraceTest, ScriptsSamplesAreTheirOwnScopesAndCannotCloseTheFrameworksScopes) {
    // `sampled` begins two samples, one by id and one by name, and ends three. The surplus call
    // must have no effect on the scopes of the listener and the beat around it.
    t.run("Loop = require 'game.Loop' UpdateBeat:Add(Loop.sampled)");
    frame();
    const std::vector<Trace::Event> events = frame();
    const Trace::Event* ai = named(events, "ai");
    const Trace::Event* search = named(events, "path search");
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(inside(search, ai));
    EXPECT_TRUE(inside(ai, named(events, "lua/game/Loop.lua:6")));
    EXPECT_EQ(std::string(ai->category), Trace::ScriptCategory);
    EXPECT_NE(named(events, "UpdateBeat"), nullptr);
}

TEST_F(ScriptTraceTest, ASampleLeftOpenOrAListenerThatFailsEndsWithTheBeat) {
    t.run(
        "UpdateBeat:Add(function() LuaProfiler.BeginSample('forgotten') end) "
        "UpdateBeat:Add(function() LuaProfiler.BeginSample('failing') error('listener failed') end)");
    frame();
    const std::vector<Trace::Event> events = frame();
    EXPECT_TRUE(inside(named(events, "forgotten"), named(events, "test:1")));
    EXPECT_TRUE(inside(named(events, "failing"), named(events, "UpdateBeat")));
    EXPECT_EQ(t.engine().trace().openCount(), 0u);
}

TEST_F(ScriptTraceTest, CallbacksAndResumedCoroutinesAreScopesNamedByTheirFunctions) {
    t.run(R"(
handler = function() end
coroutine.start(function()
    while true do coroutine.step() end
end))");
    lua::LuaFunction handler = t.state().getFunction("handler");
    // Drops what has been recorded so far, so that the call below accounts for the single event
    // expected.
    t.engine().trace().takeEvents();
    handler.call();
    std::vector<Trace::Event> events = t.engine().trace().takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::string(events[0].name), "test:2");
    EXPECT_EQ(std::string(events[0].category), "lua");
    // The coroutine is waiting in its step, and this frame resumes it.
    events = frame();
    const Trace::Event* resumed = named(events, "resume test:3");
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(std::string(resumed->category), "coroutine");
    EXPECT_TRUE(inside(resumed, named(events, "tasks")));
}

TEST(ScriptTraceOffTest, WithoutAProfileNothingIsRecordedAndSamplesDoNothing) {
    // The default set-up does not start the trace.
    luatest::LuaTestState t;
    lua::Binder binder(t.state());
    lua::LuaProfiler::Register(binder);
    t.run("UpdateBeat:Add(function() LuaProfiler.BeginSample('x') LuaProfiler.EndSample() end)");
    t.engine().createObject("beats")->addComponent<lua::BeatDriver>()->setState(&t.state());
    t.fixture().frames(3);
    EXPECT_TRUE(t.engine().trace().takeEvents().empty());
    // No errors means that the listener's sample calls were accepted even with nothing recording.
    EXPECT_EQ(t.engine().errorCount(), 0u);
}

} // namespace
