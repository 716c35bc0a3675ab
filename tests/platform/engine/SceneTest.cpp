/*
 * Scene changes run through an engine frame by frame: the fixture registers two scenes, and each
 * test starts scene 0, asks for scene 1 and lets a frame carry the load out. Object lookups and a
 * load handler then show who survived and what was reported.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        fx.engine().registerScene(0, "Boot", [](Engine& e) {
            e.createObject("bootThing");
            GameObject* keeper = e.createObject("keeper");
            // This child is not marked to be kept itself; it outlives the load through its parent
            // alone.
            e.createObject("keeperChild")->transform()->setParent(keeper->transform());
        });
        fx.engine().registerScene(1, "Main", [](Engine& e) { e.createObject("mainThing"); });
    }
    // Declared before fx, so it is destroyed after it and is still there while the engine is torn
    // down.
    testsupport::LogCapture log;
    testsupport::EngineFixture fx;
};

TEST_F(SceneTest, LoadDestroysOtherRootsKeepsSurvivorsAndReportsLoad) {
    std::vector<std::pair<int, LoadSceneMode>> loads;
    fx.engine().startFirstScene(0);
    // Subscribed after the start but before the first frame, so a report put off until that frame
    // would be caught too.
    fx.engine().subscribeSceneLoaded([&](const Scene& s, LoadSceneMode m) { loads.push_back({s.buildIndex, m}); });
    fx.engine().keepAcrossScenes(fx.engine().find("keeper"));
    fx.frame();
    EXPECT_TRUE(loads.empty()) << "the first scene's own load is not reported";

    fx.engine().loadScene(1);
    EXPECT_NE(fx.engine().find("bootThing"), nullptr) << "the load happens at the end of the frame";
    fx.frame();
    EXPECT_EQ(fx.engine().find("bootThing"), nullptr);
    EXPECT_NE(fx.engine().find("keeper"), nullptr);
    EXPECT_NE(fx.engine().find("keeperChild"), nullptr);
    EXPECT_NE(fx.engine().find("mainThing"), nullptr);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].first, 1);
    EXPECT_EQ(loads[0].second, LoadSceneMode::Single);
    EXPECT_EQ(fx.engine().activeScene().name, "Main");
}

TEST_F(SceneTest, UnsubscribedHandlerHearsNothingAndUnknownSceneIsRefused) {
    int calls = 0;
    fx.engine().startFirstScene(0);
    const auto id = fx.engine().subscribeSceneLoaded([&](const Scene&, LoadSceneMode) { ++calls; });
    fx.engine().unsubscribeSceneLoaded(id);
    fx.engine().loadScene(1);
    fx.frame();
    EXPECT_EQ(calls, 0);
    // Only 0 and 1 are registered; 7 is refused by the call itself, not at the end of the frame.
    EXPECT_THROW(fx.engine().loadScene(7), std::out_of_range);
}

} // namespace
