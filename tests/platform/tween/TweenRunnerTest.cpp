#include "platform/tween/TweenRunner.h"

#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/engine/ScriptComponent.h"

namespace {

class TweenRunnerTest : public tweentest::TweenFixture {};

TEST_F(TweenRunnerTest, OneRunnerPerEngine) {
    tween::TweenRunner& first = runner();
    EXPECT_EQ(&first, &tween::TweenRunner::of(engine()));
    engine::GameObject* go = engine().createObject("o");
    EXPECT_EQ(&first, &tween::TweenRunner::of(*go));
    EXPECT_EQ(&first, &tween::TweenRunner::of(*go->transform()));
    EXPECT_EQ(&first.engine(), &engine());
}

// Records what the value is when each stage of a frame sees it.
class Watcher : public engine::ScriptComponent {
public:
    const float* value = nullptr;
    std::vector<std::string>* log = nullptr;
    void start() override { startTask(watch()); }
    void update() override { log->push_back("update " + std::to_string(int(*value))); }
    void afterUpdate() override { log->push_back("after update " + std::to_string(int(*value))); }

private:
    engine::Task watch() {
        for (;;) {
            co_await engine::NextFrame{};
            log->push_back("task " + std::to_string(int(*value)));
        }
    }
};

TEST_F(TweenRunnerTest, TweensRunAfterHandlersAndTasksAndBeforeAfterUpdateHandlers) {
    auto* watcher = engine().createObject("watcher")->addComponent<Watcher>();
    watcher->value = &value;
    watcher->log = &events;
    engine().step(0.1);  // the watcher starts
    events.clear();
    tweenValue(10, 1.0)->setEase(tween::Ease::Linear);
    engine().step(0.5);
    engine().step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"update 0", "task 0", "after update 5",
                                                "update 5", "task 5", "after update 10"}));
}

TEST_F(TweenRunnerTest, AllAtOnce) {
    auto a = tweenValue(1, 1.0);
    auto b = tweenValue(1, 1.0);
    auto s = runner().sequence();
    s->append(tweenValue(2, 1.0));
    EXPECT_EQ(runner().activeCount(), 3u) << "the nested tween is the sequence's";
    EXPECT_EQ(runner().pauseAll(), 3u);
    EXPECT_EQ(runner().playingCount(), 0u);
    EXPECT_EQ(runner().playAll(), 3u);
    EXPECT_EQ(runner().playingCount(), 3u);
    EXPECT_EQ(runner().killAll(), 3u);
    EXPECT_EQ(runner().activeCount(), 0u);
    EXPECT_FALSE(a->isActive());
}

TEST_F(TweenRunnerTest, DefaultsApplyToTweensMadeAfterwards) {
    runner().defaults().ease = tween::Ease::InQuad;
    runner().defaults().autoKill = false;
    runner().defaults().loopType = tween::LoopType::Yoyo;
    auto t = tweenValue(10, 1.0);
    auto s = runner().sequence();
    EXPECT_EQ(t->ease(), tween::Ease::InQuad);
    EXPECT_EQ(s->ease(), tween::Ease::Linear);
    EXPECT_EQ(t->loopType(), tween::LoopType::Yoyo);
    advanceTo(1.0);
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(t->isComplete());
}

TEST_F(TweenRunnerTest, EngineGoingEndsItsTweensWithoutCallbacksAndReleasesWhatTheyHold) {
    auto held = std::make_shared<int>(0);
    auto t = runner().to<float>([held] { return 0.0f; }, [held](float) {}, 1, 1.0);
    t->whenKilled(record("killed"));
    fx.frame();
    EXPECT_EQ(held.use_count(), 3);
    fx.restartEngine();
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(held.use_count(), 1);
    t->play();
    t->complete();  // harmless on a tween whose engine is gone
    fx.frame();
    EXPECT_EQ(runner().activeCount(), 0u) << "the new engine has a runner of its own";
}

} // namespace
