// Tweens tied to engine objects that are destroyed while the tweens run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TweenFixture.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/tween/PropertyTween.h"
#include "platform/tween/TransformTweens.h"
#include "support/LogCapture.h"

using engine::Transform;
using engine::Vector3;

namespace {

class TargetTest : public tweentest::TweenFixture {};

// Counts its writes outside itself: its memory goes at the end of the frame that destroys it.
class Lamp : public engine::ScriptComponent {
public:
    explicit Lamp(int& writes) : writes_(writes) {}
    float brightness() const { return brightness_; }
    void setBrightness(float b) {
        brightness_ = b;
        ++writes_;
    }

private:
    float brightness_ = 0;
    int& writes_;
};

TEST_F(TargetTest, DestroyedTargetEndsTheTweenQuietly) {
    int writes = 0;
    auto* lamp = engine().createObject("lamp")->addComponent<Lamp>(writes);
    // A checked handle beside the raw pointer: it turns false once the lamp is destroyed, when
    // `lamp` itself may no longer be used.
    const engine::Ref<Lamp> handle(lamp);
    auto t = tween::tweenOf(lamp, &Lamp::brightness, &Lamp::setBrightness, 1.0f, 1.0);
    t->whenCompleted(record("completed")).whenKilled(record("killed"));
    advanceTo(0.5);
    const int before = writes;
    engine().destroy(lamp->gameObject());
    fx.frame();  // destroyed at the end of this frame: its last value is still written
    EXPECT_FALSE(handle);
    EXPECT_EQ(writes, before + 1);
    // The runner finds the target gone in this second frame: it kills the tween and writes nothing
    // more, so the count stays at `before + 1`.
    fx.frame();
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(events, std::vector<std::string>{"killed"}) << "no completion for a tween whose target went";
    EXPECT_EQ(writes, before + 1);
    EXPECT_EQ(runner().activeCount(), 0u);
}

TEST_F(TargetTest, ObjectDestroyedDuringTheFrameIsNotTouchedThatFrame) {
    int writes = 0;
    auto* lamp = engine().createObject("lamp")->addComponent<Lamp>(writes);
    auto t = tween::tweenOf(lamp, &Lamp::brightness, &Lamp::setBrightness, 1.0f, 1.0);
    advanceTo(0.5);
    const int before = writes;
    // Unlike `destroy`, this takes the object away before the frame runs, so the tween pass has no
    // last value to write and the count does not move.
    engine().destroyImmediate(lamp->gameObject());
    fx.frame();
    EXPECT_EQ(writes, before);
    EXPECT_FALSE(t->isActive());
}

TEST_F(TargetTest, EndlessPulseOnADestroyedObjectStops) {
    Transform* widget = makeTransform("widget");
    auto s = runner().sequence();
    // One loop lasts 0.3 + 0.1 + 0.3 = 0.7 s. At 1.5 s two loops are done and the third is 0.1 s
    // in, so the object goes while a scale tween is running.
    s->append(tween::scaleTo(widget, 1.2f, 0.3)).appendInterval(0.1).append(tween::scaleTo(widget, 1.0f, 0.3));
    s->setLoops(-1);
    int loops = 0;
    s->whenLoopDone([&] { ++loops; }).whenKilled(record("killed"));
    advanceTo(1.5);
    engine().destroyImmediate(widget->gameObject());
    fx.frame();
    EXPECT_FALSE(s->isActive());
    EXPECT_EQ(events, std::vector<std::string>{"killed"});
    // Five more seconds would hold seven further loops, so an unchanged count shows the sequence
    // has stopped and is not merely idle.
    const int loopsBefore = loops;
    advanceBy(5.0);
    EXPECT_EQ(loops, loopsBefore);
    EXPECT_EQ(runner().activeCount(), 0u);
}

TEST_F(TargetTest, SequenceGoesOnWhileSomethingInItIsAlive) {
    Transform* gone = makeTransform("gone");
    auto s = runner().sequence();
    s->append(tween::moveLocalTo(gone, {5, 0, 0}, 1.0));
    auto plain = tweenValue(10, 1.0);
    plain->setEase(tween::Ease::Linear);
    // Joined, so it runs beside the move and not after it. When the move loses its object at 0.5
    // s, this tween still has a live half to play and carries the sequence to its end.
    s->join(plain);
    advanceTo(0.5);
    engine().destroyImmediate(gone->gameObject());
    advanceTo(1.0);
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(s->isComplete());
}

TEST_F(TargetTest, TargetsCanBeKilledPausedAndPlayedTogether) {
    Transform* a = makeTransform("a");
    Transform* b = makeTransform("b");
    auto moveA = tween::moveTo(a, {1, 0, 0}, 1.0);
    auto scaleA = tween::scaleTo(a, 2.0f, 1.0);
    auto moveB = tween::moveTo(b, {1, 0, 0}, 1.0);
    // The count covers the move and the scale of `a`; the tween of `b` is left running, as its
    // position shows after the next half second.
    EXPECT_EQ(runner().pauseTweensOf(a), 2u);
    advanceTo(0.5);
    EXPECT_EQ(a->localPosition(), (Vector3{0, 0, 0}));
    EXPECT_GT(b->localPosition().x, 0);
    EXPECT_EQ(runner().playTweensOf(a), 2u);
    // With `true` the tweens jump to their ends before they go, so `a` lands on its full position
    // and scale although it was paused until just now.
    EXPECT_EQ(runner().killTweensOf(a, true), 2u);
    EXPECT_EQ(a->localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(a->localScale(), (Vector3{2, 2, 2}));
    EXPECT_TRUE(moveB->isActive());
    // Null matches no tween, even with the move of `b` still active.
    EXPECT_EQ(runner().killTweensOf(nullptr), 0u);
}

TEST_F(TargetTest, PropertyTweenStaysBoundToTheObjectItAnimates) {
    testsupport::LogCapture log;
    Transform* a = makeTransform("a");
    Transform* b = makeTransform("b");
    auto t = tween::moveTo(a, {1, 0, 0}, 1.0);
    t->setTarget(b);
    t->setTarget(nullptr);
    EXPECT_EQ(t->target(), a);
    // One message for each refused call, the other object and the null alike.
    EXPECT_EQ(log.countContaining("stays tied to the object it animates"), 2u);
    // Destroying `a` must end the tween while `b` lives on, which shows the binding itself did not
    // change.
    engine().destroyImmediate(a->gameObject());
    fx.frame();
    EXPECT_FALSE(t->isActive());
}

TEST_F(TargetTest, MissingTargetIsAnError) {
    EXPECT_THROW(tween::scaleTo(nullptr, 1.0f, 1.0), std::invalid_argument);
    Transform* t = makeTransform();
    // No frame may run between here and the calls below: the object counts as destroyed, but its
    // memory is still there to be asked until the frame ends.
    engine().destroyImmediate(t->gameObject());
    EXPECT_THROW(tween::moveTo(t, {}, 1.0), std::invalid_argument);
    EXPECT_THROW(tween::movePath(t, {{1, 0, 0}}, 1.0), std::invalid_argument);
}

} // namespace
