#include "platform/lua/BeatDriver.h"

#include <gtest/gtest.h>

#include "LuaTestState.h"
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

} // namespace
