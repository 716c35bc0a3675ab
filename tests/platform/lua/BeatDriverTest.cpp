/*
 * Runs the Lua events UpdateBeat, LateUpdateBeat and FixedUpdateBeat from engine frames through a
 * component, and checks what happens when listeners fail or change. A test adds listeners from a
 * script, attaches the driver to an object, hands it the Lua state with setState and then advances
 * frames. Listeners leave their results in Lua globals, which eval reads back.
 */
#include "platform/lua/BeatDriver.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/engine/GameObject.h"

namespace {

using luatest::LuaTestState;

TEST(BeatDriverTest, BeatsRunEveryFrameAndReleasedReferencesAreFreed) {
    LuaTestState t;
    // A table given as second argument to Add reaches the listener as self, ahead of the event's
    // values; without one the values come first, as step does.
    t.run("updates, lates, fixed = 0, 0, 0 "
          "UpdateBeat:Add(function(self, dt, udt) updates = updates + 1 lastDt = dt end, {}) "
          "LateUpdateBeat:Add(function() lates = lates + 1 end) "
          "FixedUpdateBeat:Add(function(step) fixed = fixed + 1 lastStep = step end)");
    auto* looper = t.engine().createObject("host")->addComponent<lua::BeatDriver>();
    looper->setState(&t.state());
    // Gives up a table reference before the frames run; after them no release may still be
    // pending.
    t.eval<lua::LuaTable>("{}").release();
    t.fixture().frames(3);
    EXPECT_EQ(t.eval<int>("updates"), 3);
    EXPECT_EQ(t.eval<int>("lates"), 3);
    // Three frames of 1/60 s cover 0.05 s, which is no whole number of 0.02 s steps, so only a
    // lower bound is checked.
    EXPECT_GE(t.eval<int>("fixed"), 1);
    EXPECT_NEAR(t.eval<double>("lastDt"), 1.0 / 60, 1e-9);
    EXPECT_NEAR(t.eval<double>("lastStep"), 0.02, 1e-9);
    EXPECT_EQ(t.state().runtime().pendingReleases(), 0u);
    looper->stop();
    t.fixture().frames(2);
    EXPECT_EQ(t.eval<int>("updates"), 3) << "a stopped driver is inert";
}

TEST(BeatDriverTest, MissingBeatTableIsAnErrorAndTheDriverRemovesItself) {
    LuaTestState t;
    t.run("LateUpdateBeat = nil");
    auto* object = t.engine().createObject("host");
    object->addComponent<lua::BeatDriver>()->setState(&t.state());
    t.fixture().frames(2);
    // Either wording of the log entry is accepted, but the sum must be 1: two frames ran and the
    // error may appear only once.
    EXPECT_EQ(t.log().count("ERROR Lua table LateUpdateBeat not exists") +
                  t.log().count("Lua table LateUpdateBeat not exists"),
              1u);
    EXPECT_EQ(object->getComponent<lua::BeatDriver>(), nullptr);
}

// Each listener runs on its own: one that fails reaches the engine as an error of its event's
// listener, with its traceback, and the listeners after it still run, every frame.
TEST(BeatDriverTest, AFailingListenerIsReportedAndTheOthersStillRun) {
    LuaTestState t;
    t.run(R"(
        ran = 0
        UpdateBeat:Add(function() error('beat failed', 0) end)
        UpdateBeat:Add(function() ran = ran + 1 end)
        local mine = event('mine')
        mine:Add(function() local x = nil; x.field = 1 end)
        mine:Add(function() ran = ran + 100 end)
        mine()
    )");
    // No driver exists yet, so only the direct call of mine() has run listeners.
    EXPECT_EQ(t.eval<int>("ran"), 100);
    EXPECT_EQ(t.log().countContaining("mine listener: test:6: attempt to index local 'x' (a nil value)"), 1u)
        << t.log().messages().back();
    t.engine().createObject("host")->addComponent<lua::BeatDriver>()->setState(&t.state());
    const auto before = t.engine().errorCount();
    t.fixture().frames(2);
    // Each of the two frames adds 1 to the 100 from before, and each reports one error.
    EXPECT_EQ(t.eval<int>("ran"), 102);
    EXPECT_EQ(t.engine().errorCount(), before + 2);
    const auto entries = t.log().entries();
    const auto failed = std::find_if(entries.begin(), entries.end(), [](const auto& e) {
        return e.message == "UpdateBeat listener: beat failed";
    });
    ASSERT_NE(failed, entries.end());
    EXPECT_NE(failed->trace.find("stack traceback:"), std::string::npos) << failed->trace;
}

// A listener may add and remove listeners while its event runs: that run goes through the list as
// it was when the run began, the next run through the list as changed; also for a run inside a
// run.
TEST(BeatDriverTest, ListenersChangedWhileAnEventRunsCountFromItsNextRun) {
    LuaTestState t;
    // Frame one runs the list it began with, so third still runs although first has just removed
    // it. Frame two runs first and late twice, since adding the same function twice keeps both
    // entries.
    t.run(R"(
        trace = {}
        local function note(what) trace[#trace + 1] = what end
        local function late() note('late') end
        local function third() note('third') end
        local changed = false
        UpdateBeat:Add(function()
            note('first')
            if not changed then changed = true UpdateBeat:Add(late) UpdateBeat:Remove(third) UpdateBeat:Add(late) end
        end)
        UpdateBeat:Add(third)
    )");
    t.engine().createObject("host")->addComponent<lua::BeatDriver>()->setState(&t.state());
    t.fixture().frames(2);
    EXPECT_EQ(t.eval<std::string>("table.concat(trace, ',')"), "first,third,first,late,late");
    EXPECT_EQ(t.eval<int>("UpdateBeat:Count()"), 3);

    // The first e() notes A, adds B and calls e() again; that inner run sees A and B. C is added
    // afterwards, and the outer run ends with its original single listener, giving A,A,B. The
    // second e() then gives A,B,C.
    t.run(R"(
        own = {}
        local e = event('own')
        local function note(what) own[#own + 1] = what end
        local nested = false
        e:Add(function()
            note('A')
            if not nested then
                nested = true
                e:Add(function() note('B') end)
                e()
                e:Add(function() note('C') end)
            end
        end)
        e()
        e()
    )");
    EXPECT_EQ(t.eval<std::string>("table.concat(own, ',')"), "A,A,B,A,B,C");
}

} // namespace
