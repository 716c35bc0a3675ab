#include "platform/lua/BeatDriver.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "platform/engine/GameObject.h"

namespace {

using luatest::LuaTestState;

TEST(BeatDriverTest, BeatsRunEveryFrameAndReleasedReferencesAreFreed) {
    LuaTestState t;
    t.run("updates, lates, fixed = 0, 0, 0 "
          "UpdateBeat:Add(function(self, dt, udt) updates = updates + 1 lastDt = dt end, {}) "
          "LateUpdateBeat:Add(function() lates = lates + 1 end) "
          "FixedUpdateBeat:Add(function(step) fixed = fixed + 1 lastStep = step end)");
    auto* looper = t.engine().createObject("host")->addComponent<lua::BeatDriver>();
    looper->setState(&t.state());
    t.eval<lua::LuaTable>("{}").release();
    t.fixture().frames(3);
    EXPECT_EQ(t.eval<int>("updates"), 3);
    EXPECT_EQ(t.eval<int>("lates"), 3);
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
    EXPECT_EQ(t.log().count("ERROR Lua table LateUpdateBeat not exists") + t.log().count("Lua table LateUpdateBeat not exists"), 1u);
    EXPECT_EQ(object->getComponent<lua::BeatDriver>(), nullptr);
}

TEST(BeatDriverTest, ErrorInABeatReachesTheEngine) {
    LuaTestState t;
    t.run("UpdateBeat:Add(function() error('beat failed', 0) end)");
    t.engine().createObject("host")->addComponent<lua::BeatDriver>()->setState(&t.state());
    const auto before = t.engine().errorCount();
    t.fixture().frame();
    EXPECT_EQ(t.engine().errorCount(), before + 1);
    EXPECT_TRUE(t.log().contains("beat failed"));
}

// A listener may add and remove listeners while its event runs: that run goes through the list as
// it was when the run began, the next run through the list as changed; also for a run inside a
// run, and after a run that a listener's error ended.
TEST(BeatDriverTest, ListenersChangedWhileAnEventRunsCountFromItsNextRun) {
    LuaTestState t;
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
        local failing = event('failing')
        local failed = false
        failing:Add(function() if not failed then failed = true error('listener failed', 0) end end)
        ok, err = pcall(failing)
        count = 0
        failing:Add(function() count = count + 1 end)
        failing:Add(function() count = count + 10 end)
        failing()
    )");
    EXPECT_EQ(t.eval<std::string>("table.concat(own, ',')"), "A,A,B,A,B,C");
    EXPECT_EQ(t.eval<std::string>("tostring(ok) .. ' ' .. err"), "false listener failed");
    EXPECT_EQ(t.eval<int>("count"), 11);
}

} // namespace
