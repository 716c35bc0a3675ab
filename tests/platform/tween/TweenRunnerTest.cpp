#include "platform/tween/TweenRunner.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "TweenFixture.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/tween/TransformTweens.h"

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
    // Both pointers must be set before the first step, because the handlers read through them
    // unchecked.
    const float* value = nullptr;
    std::vector<std::string>* log = nullptr;
    void start() override { startTask(watch()); }
    void update() override { log->push_back("update " + std::to_string(int(*value))); }
    void afterUpdate() override { log->push_back("after update " + std::to_string(int(*value))); }

private:
    engine::Task watch() {
        for (;;) {
            // Waits before logging, so the first entry comes a frame after `start`.
            co_await engine::NextFrame{};
            log->push_back("task " + std::to_string(int(*value)));
        }
    }
};

TEST_F(TweenRunnerTest, TweensRunAfterHandlersAndTasksAndBeforeAfterUpdateHandlers) {
    auto* watcher = engine().createObject("watcher")->addComponent<Watcher>();
    watcher->value = &value;
    watcher->log = &events;
    // This frame's entries are dropped, so the log begins with the task already waiting and each
    // later frame adds exactly three lines.
    engine().step(0.1);  // the watcher starts
    events.clear();
    tweenValue(10, 1.0)->setEase(tween::Ease::Linear);
    // Each half second adds 5. The update handler and the task still see the old value, and only
    // the later handler sees the new one.
    engine().step(0.5);
    engine().step(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"update 0", "task 0", "after update 5",
                                                "update 5", "task 5", "after update 10"}));
}

TEST_F(TweenRunnerTest, AllAtOnce) {
    auto a = tweenValue(1, 1.0);
    auto b = tweenValue(1, 1.0);
    auto s = runner().sequence();
    // Appending hands the tween over to the sequence, so the runner counts `a`, `b` and `s`: 3,
    // not 4.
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
    // Sequences do not take the default ease, which would otherwise bend the timing of everything
    // inside them.
    EXPECT_EQ(s->ease(), tween::Ease::Linear);
    EXPECT_EQ(t->loopType(), tween::LoopType::Yoyo);
    advanceTo(1.0);
    // With auto-kill off by default, reaching the end leaves the tween complete and still active.
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(t->isComplete());
}

TEST_F(TweenRunnerTest, EngineGoingEndsItsTweensWithoutCallbacksAndReleasesWhatTheyHold) {
    auto held = std::make_shared<int>(0);
    auto t = runner().to<float>([held] { return 0.0f; }, [held](float) {}, 1, 1.0);
    t->whenKilled(record("killed"));
    fx.frame();
    // One owner is the local variable, the other two are the copies captured by the getter and the
    // setter.
    EXPECT_EQ(held.use_count(), 3);
    fx.restartEngine();
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(events.empty());
    // `t` still keeps the tween object alive here, so the count can only fall to 1 if the tween
    // lets go of its getter and setter when the engine ends.
    EXPECT_EQ(held.use_count(), 1);
    t->play();
    t->complete();  // harmless on a tween whose engine is gone
    fx.frame();
    EXPECT_EQ(runner().activeCount(), 0u) << "the new engine has a runner of its own";
}

} // namespace

// ---- the short way of tweens inside a loop ----

namespace {

using tween::Ease;
using tweentest::TweenFixture;

class TweenLaneTest : public TweenFixture {
protected:
    // A linear tween of a slot of `values` over 1 s, a few frames into its loop.
    std::shared_ptr<tween::ValueTweener<float>> slotTween(std::size_t slot, float end) {
        auto t = runner().to<float>([this, slot] { return values[slot]; },
                                    [this, slot](float v) {
                                        values[slot] = v;
                                        order.push_back(slot);
                                    },
                                    end, 1.0);
        t->setEase(Ease::Linear);
        return t;
    }
    std::vector<float> values = std::vector<float>(4, 0.0f);
    std::vector<std::size_t> order;
};

// Whatever reaches a tween between frames takes effect as it does on any tween: its place, speed,
// ease, pause, a seek while paused, an update callback added, a kill.
TEST_F(TweenLaneTest, ControlsReachATweenInsideItsLoopAtOnce) {
    auto t = slotTween(0, 100);
    fx.frames(6); // 0.1 s: steady inside its loop
    EXPECT_NEAR(t->elapsed(), 0.1, 1e-9) << "the playhead moves with the frames";
    EXPECT_NEAR(values[0], 10, 1e-3);

    t->setSpeed(2);
    fx.frame();
    EXPECT_NEAR(values[0], 10 + 100.0 / 30, 1e-3) << "twice as fast from the next frame";
    t->setEase(Ease::InQuad);
    fx.frame();
    const double at = t->elapsed();
    EXPECT_NEAR(values[0], 100 * at * at, 1e-3) << "the new ease from the next frame";

    t->pause();
    fx.frames(5);
    EXPECT_NEAR(t->elapsed(), at, 1e-12) << "paused";
    t->goTo(0.5);
    fx.frames(5);
    EXPECT_NEAR(t->elapsed(), 0.5, 1e-12) << "a seek keeps a paused tween paused";
    EXPECT_NEAR(values[0], 25, 1e-3);
    t->play();
    fx.frame();
    EXPECT_GT(t->elapsed(), 0.5);

    int updates = 0;
    t->whenUpdated([&] { ++updates; });
    fx.frames(3);
    EXPECT_EQ(updates, 3) << "an update callback set inside the loop runs every frame";
    t->kill(true);
    EXPECT_FLOAT_EQ(values[0], 100) << "completed to its exact end";
    EXPECT_FALSE(t->isActive());
}

// Tweens inside their loops and tweens that take the long way set their values in the order they
// were made, every frame, and a tween made by a setter starts the frame after.
TEST_F(TweenLaneTest, EveryTweenMovesInTheOrderTheyWereMade) {
    auto a = slotTween(0, 10);
    auto b = slotTween(1, 10);
    b->whenUpdated([] {}); // the long way: it has a callback
    auto c = slotTween(2, 10);
    fx.frames(3);
    order.clear();
    fx.frames(2);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 0, 1, 2}));

    std::shared_ptr<tween::ValueTweener<float>> made;
    auto maker = runner().to<float>([] { return 0.0f; },
                                    [&](float) {
                                        if (!made) made = slotTween(3, 10);
                                    },
                                    1, 10.0);
    fx.frames(3); // the maker reaches its loop; on the next frame its setter makes a tween
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->elapsed(), 2.0 / 60, 1e-9) << "made during the pass, moved from the next frame";
    (void)a, (void)c, (void)maker;
}

// A setter that throws ends its own tween with an error; a target that goes ends its tween
// quietly (its killed callback runs, its completion does not); the others go on.
TEST_F(TweenLaneTest, AFailingSetterOrALostTargetEndsOnlyItsTween) {
    bool fail = false;
    auto failing = runner().to<float>([] { return 0.0f; },
                                      [&](float) {
                                          if (fail) throw std::runtime_error("setter broke");
                                      },
                                      1, 1.0);
    engine::Transform* object = makeTransform();
    auto moving = tween::moveLocalTo(object, {10, 0, 0}, 1.0);
    moving->whenKilled(record("killed")).whenCompleted(record("completed"));
    auto other = slotTween(0, 100);
    fx.frames(3);
    const std::size_t errors = engine().errorCount();
    fail = true;
    fx.engine().destroyImmediate(object->gameObject());
    fx.frame();
    EXPECT_FALSE(failing->isActive());
    EXPECT_EQ(engine().errorCount(), errors + 1);
    EXPECT_FALSE(moving->isActive());
    EXPECT_EQ(events, (std::vector<std::string>{"killed"}));
    EXPECT_TRUE(other->isActive());
    EXPECT_NEAR(values[0], 400.0 / 60, 1e-3);
}

} // namespace
