#include "platform/tween/Sequence.h"

#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/tween/TransformTweens.h"
#include "support/LogCapture.h"

using engine::Vector3;
using tween::Ease;
using tween::LoopType;
using tweentest::expectVector;

namespace {

class SequenceTest : public tweentest::TweenFixture {
protected:
    // A widget's pulse with the default values and no easing set: grow to (1.2, 1.2, 1) in 0.3 s,
    // hold 0.1 s, shrink back in 0.3 s, rest 0.3 s, for ever.
    std::shared_ptr<tween::Sequence> pulse(engine::Transform* t) {
        auto s = runner().sequence();
        s->append(tween::scaleTo(t, {1.2f, 1.2f, 1}, 0.3));
        s->appendInterval(0.1);
        s->append(tween::scaleTo(t, {1, 1, 1}, 0.3));
        s->appendInterval(0.3);
        // -1 loops without end, so the pulse plays on until it is killed.
        s->setLoops(-1);
        return s;
    }
    // A tween of `value` with a linear curve.
    std::shared_ptr<tween::ValueTweener<float>> linear(float end, double duration) {
        // The straight curve replaces the default one so that expected values can be read off the
        // time: 10 over 1 s is 5 at 0.5 s.
        auto t = tweenValue(end, duration);
        t->setEase(Ease::Linear);
        return t;
    }
};

TEST_F(SequenceTest, PulseSampledAtItsPoints) {
    // The library's default curve is OutQuad: half way through a 0.3 s step it has gone 3/4 of the way.
    const std::pair<double, float> samples[] = {{0.15, 1.15f}, {0.3, 1.2f}, {0.35, 1.2f}, {0.55, 1.05f},
                                                {0.7, 1.0f},   {1.0, 1.0f}, {1.15, 1.15f}};
    // The last frame length is longer than any step of the pulse, so a single frame can end one
    // step and begin the next.
    for (double frame : {1.0 / 60, 0.05, 0.4}) {
        SCOPED_TRACE(testing::Message() << "frames of " << frame << " s");
        engine::Transform* t = makeTransform("widget");
        // The clock runs on between rounds, so sample times count from here.
        const double start = now();
        auto s = pulse(t);
        // The duration is that of one pass, 0.3 + 0.1 + 0.3 + 0.3, even though the loops are
        // endless.
        EXPECT_DOUBLE_EQ(s->duration(), 1.0);
        for (const auto& [at, scale] : samples) {
            advanceTo(start + at, frame);
            expectVector(t->localScale(), {scale, scale, 1});
        }
        EXPECT_TRUE(s->isActive());
        EXPECT_EQ(s->completedLoops(), 1);
        // Without this the endless pulse would play on through the next round.
        s->kill();
    }
}

TEST_F(SequenceTest, PulsePausedMidGrowStaysWhereItIsPutUntilPlayed) {
    engine::Transform* t = makeTransform("widget");
    auto s = pulse(t);
    advanceTo(0.15);
    s->pause();
    // Set from outside during the pause; it has to stay, because a paused sequence writes nothing.
    // After play the tween carries on from its own position and overwrites it.
    t->setLocalScale({1, 1, 1});
    advanceTo(0.6);
    expectVector(t->localScale(), {1, 1, 1});
    s->play();
    advanceTo(0.75);  // 0.15 s of pulse played since the pause: 0.3 s in, the end of the grow
    expectVector(t->localScale(), {1.2f, 1.2f, 1});
}

TEST_F(SequenceTest, OneFrameThatFinishesSeveralSteps) {
    engine::Transform* t = makeTransform("widget");
    auto s = pulse(t);
    // The grow has to reach its end before the shrink reads its start. From 1.2, half the shrink
    // time covers 3/4 of 0.2, which gives 1.05.
    engine().step(0.55);  // the grow, the hold and half the shrink
    expectVector(t->localScale(), {1.05f, 1.05f, 1});

    int loops = 0;
    engine::Transform* u = makeTransform("other");
    auto p = pulse(u);
    p->whenLoopDone([&] { ++loops; });
    // The loop callback has to run once per finished pass, even when two of them end in the same
    // frame.
    engine().step(2.15);  // two whole pulses and 0.15 s of the third
    expectVector(u->localScale(), {1.15f, 1.15f, 1});
    EXPECT_EQ(loops, 2);
}

TEST_F(SequenceTest, ItemsOfOneFrameComeInTheOrderOfTime) {
    auto s = runner().sequence();
    s->appendCallback(record("first"));
    auto step = linear(10, 0.2);
    step->whenStarted(record("started")).whenCompleted(record("completed"));
    s->append(step);
    s->appendCallback([this] { events.push_back("after the tween, value " + std::to_string(int(value))); });
    // Added last but due at 0.05 s, inside the tween. The tween must be brought to exactly that
    // time before the callback runs: 10 * 0.05 / 0.2 = 2.5, recorded as 25. Moving the tween to
    // the end of the frame first would record 100.
    s->insertCallback(0.05, [this] { events.push_back("inside, value " + std::to_string(int(value * 10))); });
    s->appendInterval(0.1);
    s->appendCallback(record("last"));
    s->whenCompleted(record("sequence completed"));
    EXPECT_DOUBLE_EQ(s->duration(), 0.3);
    engine().step(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "started", "inside, value 25", "completed",
                                                "after the tween, value 10", "last", "sequence completed"}));
}

TEST_F(SequenceTest, ChainedTweensOnOnePropertyStartWhereTheLastOneEnded) {
    auto s = runner().sequence();
    // Both tweens are made while value is 0, but the second reads its start when its turn comes.
    // So it runs from 10 to 4 and is at 7 half way; a start read at creation would give 2.
    s->append(linear(10, 1)).append(linear(4, 1));
    advanceTo(1.5, 0.1);
    EXPECT_NEAR(value, 7, 1e-4);
    advanceTo(2.0, 0.1);
    EXPECT_EQ(value, 4);
}

TEST_F(SequenceTest, InsertJoinAndPrependLayOutTheTimeline) {
    float a = 0, b = 0, c = 0;
    // The getter and setter refer to the caller's variable, so a, b and c have to outlive the
    // tweens.
    auto make = [this](float& v, float end, double d) {
        auto t = runner().to<float>([&v] { return v; }, [&v](float x) { v = x; }, end, d);
        t->setEase(Ease::Linear);
        return t;
    };
    auto s = runner().sequence();
    s->append(make(a, 10, 1.0));
    s->join(make(b, 10, 0.5));        // with a, at 0
    s->insert(2.0, make(c, 10, 0.5)); // leaves a gap from 1 to 2
    s->prependInterval(0.5);          // everything half a second later
    // The last item ends at 2.5, and the gap in front moves that to 3.0. Intervals add time but
    // don't count as items, so the count below is 3.
    EXPECT_DOUBLE_EQ(s->duration(), 3.0);
    EXPECT_EQ(s->itemCount(), 3u);
    advanceTo(0.5);
    EXPECT_EQ(a, 0);
    // 0.25 s after the shifted start, a has done a quarter of its second and b half of its 0.5 s.
    // At 2.6, c is 0.1 s into its 0.5 s, which gives 2.
    advanceTo(0.75);
    EXPECT_NEAR(a, 2.5, 1e-4);
    EXPECT_NEAR(b, 5, 1e-4);
    advanceTo(2.6);
    EXPECT_EQ(a, 10);
    EXPECT_NEAR(c, 2, 1e-4);
    advanceTo(3.0);
    EXPECT_EQ(c, 10);
    EXPECT_FALSE(s->isActive());
}

TEST_F(SequenceTest, EaseOfTheWholeSequence) {
    auto s = runner().sequence();
    s->append(linear(10, 1)).append(linear(20, 1));
    // The curve bends the time of the whole timeline: at 1 s of 2, InQuad gives 0.25, which is 0.5
    // s of timeline and a value of 5. Without it the value would be 10.
    s->setEase(Ease::InQuad);
    advanceTo(1.0);  // half the time, a quarter of the timeline
    EXPECT_NEAR(value, 5, 1e-4);
}

// Sample times are seconds from the start of the sequence, in rising order because the clock only
// moves forward. end is the value after both passes.
struct SequenceLoopCase {
    LoopType type;
    double frame;
    std::vector<std::pair<double, float>> samples;
    float end;
};

// Two steps on one value, 0 -> 10 -> 20 over two seconds, played twice.
TEST_F(SequenceTest, LoopsOfEachKind) {
    // At 2.5 s the second pass is 0.5 s old. Restart begins again at 0 and shows 5, Yoyo runs back
    // from 20 and shows 15, and Incremental continues from 20 and shows 25.
    const SequenceLoopCase cases[] = {
        {LoopType::Restart, 0.1, {{1.5, 15}, {2.5, 5}, {3.5, 15}}, 20},
        {LoopType::Yoyo, 0.1, {{1.5, 15}, {2.5, 15}, {3.5, 5}}, 0},
        {LoopType::Incremental, 0.1, {{1.5, 15}, {2.5, 25}, {3.5, 35}}, 40},
        // Frames longer than a step, and one that crosses the loop's end.
        {LoopType::Restart, 0.75, {{1.5, 15}, {2.5, 5}, {3.5, 15}}, 20},
        {LoopType::Yoyo, 0.75, {{1.5, 15}, {2.5, 15}, {3.5, 5}}, 0},
        {LoopType::Incremental, 0.75, {{1.5, 15}, {2.5, 25}, {3.5, 35}}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop type " << int(c.type) << ", frames of " << c.frame);
        // The tweens read their start from value, which still holds the end of the previous case.
        value = 0;
        const double start = now();
        auto s = runner().sequence();
        s->append(linear(10, 1)).append(linear(20, 1));
        s->setLoops(2, c.type);
        int loops = 0;
        s->whenLoopDone([&] { ++loops; });
        for (const auto& [at, expected] : c.samples) {
            advanceTo(start + at, c.frame);
            EXPECT_NEAR(value, expected, 1e-3) << "at " << at;
        }
        advanceTo(start + 4.0, c.frame);
        EXPECT_NEAR(value, c.end, 1e-4);
        EXPECT_EQ(loops, 2);
        EXPECT_FALSE(s->isActive());
    }
}

TEST_F(SequenceTest, YoyoCallbacksRunBothWaysAndOnceWhereItTurns) {
    auto s = runner().sequence();
    s->appendCallback(record("start"));
    s->append(linear(10, 1));
    s->insertCallback(0.5, record("middle"));
    s->appendCallback(record("end"));
    s->setLoops(3, LoopType::Yoyo);
    advanceTo(3.0, 0.1);
    // At a turn the callback on the edge runs once, not once per direction: "end" is followed by
    // "middle" on the way back, and "start" by "middle" on the way out. The third pass runs
    // forward, so value ends at 10.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "middle", "end", "middle", "start", "middle", "end"}));
    EXPECT_EQ(value, 10);
}

TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
    auto inner = runner().sequence();
    inner->append(linear(10, 1)).append(linear(0, 1));
    inner->setLoops(-1);  // played once inside a sequence
    auto outer = runner().sequence();
    outer->appendInterval(0.5).append(inner).appendCallback(record("done"));
    EXPECT_TRUE(inner->isNested());
    EXPECT_DOUBLE_EQ(outer->duration(), 2.5);
    advanceTo(1.0);
    EXPECT_NEAR(value, 5, 1e-4);
    inner->pause();  // controls of a nested tween are ignored
    advanceTo(2.0);
    // The value is 5 at 1.0 on the way up and 5 again at 2.0 on the way down. The 0 at 2.5 is what
    // shows that the pause had no effect.
    EXPECT_NEAR(value, 5, 1e-4);
    advanceTo(2.5);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
    EXPECT_EQ(runner().activeCount(), 0u);
}

TEST_F(SequenceTest, EmptyAndZeroLengthSequences) {
    auto empty = runner().sequence();
    empty->whenCompleted(record("empty completed"));
    // An empty sequence completes on its first frame, not when it is created.
    fx.frame();
    EXPECT_EQ(events, std::vector<std::string>{"empty completed"});
    EXPECT_FALSE(empty->isActive());

    // An endless loop that takes no time runs once per frame instead of spinning.
    int calls = 0, loops = 0;
    auto endless = runner().sequence();
    endless->appendCallback([&] { ++calls; }).setLoops(-1);
    endless->whenLoopDone([&] { ++loops; });
    fx.frames(5);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(loops, 5);
    // Its callback adds to the same counter, so it has to be gone before calls is set back to 0.
    endless->kill();

    // Finite loops of no time all run in the first frame.
    calls = 0;
    auto three = runner().sequence();
    three->appendCallback([&] { ++calls; }).setLoops(3);
    // The second frame shows that nothing runs again after the three loops.
    fx.frames(2);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(three->isActive());
}

TEST_F(SequenceTest, RefusedItemsAreLoggedAndLeftOut) {
    testsupport::LogCapture log;
    // Five refusals follow: a tween that has already run, a null pointer, the sequence itself, a
    // tween that belongs to another sequence, and a sequence that already contains this one.
    auto started = tweenValue(1, 1.0);
    fx.frame();
    auto s = runner().sequence();
    s->append(started);
    s->append(nullptr);
    s->append(s);
    auto other = runner().sequence();
    auto t = tweenValue(1, 1.0);
    other->append(t);
    s->append(t);
    auto outer = runner().sequence();
    outer->append(s);
    s->append(outer);  // a loop of sequences
    EXPECT_EQ(s->itemCount(), 0u);
    EXPECT_EQ(log.countContaining("tween not added to the sequence"), 5u);

    // From here on both calls below are refused, the interval as well as the tween.
    fx.frame();  // `outer` and with it `s` start
    s->appendInterval(1);
    outer->append(tweenValue(2, 1.0));
    EXPECT_EQ(log.countContaining("the sequence has already started"), 2u);
}

TEST_F(SequenceTest, RestartAndCompleteOfASequence) {
    auto s = runner().sequence();
    s->append(linear(10, 1)).append(linear(20, 1)).appendCallback(record("end"));
    // Keeps the sequence active after it completes; otherwise isActive would be false at the end.
    s->setAutoKill(false);
    advanceTo(1.5);
    s->restart();
    // restart takes effect at once, before any frame. Both steps are undone, the second as well as
    // the first, so value goes back to 0 and not to 10.
    EXPECT_EQ(value, 0) << "every step back at its start";
    advanceTo(2.0);
    EXPECT_NEAR(value, 5, 1e-4);
    // Jumps from 0.5 s to the end. The first run was stopped at 1.5 s, before the callback at 2 s,
    // so "end" is recorded just once.
    s->complete();
    EXPECT_EQ(value, 20);
    EXPECT_EQ(events, std::vector<std::string>{"end"}) << "complete passes what lies on the way";
    EXPECT_TRUE(s->isComplete());
    EXPECT_TRUE(s->isActive());
}

// What a sequence refuses to take, each with its warning, and nothing changes.
TEST_F(SequenceTest, ASequenceRefusesWhatItCannotTake) {
    testsupport::LogCapture log;
    auto started = tweenValue(1, 1);
    advanceBy(0.1);
    auto outer = runner().sequence();
    auto inner = runner().sequence();
    outer->append(inner);
    const struct {
        const char* what;
        std::shared_ptr<tween::Sequence> into;
        std::shared_ptr<tween::Tween> tween;
        const char* warning;
    } cases[] = {
        {"itself", outer, outer, "a sequence cannot contain itself"},
        {"the sequence that holds it", inner, outer, "a sequence cannot contain itself"},
        {"a tween nested already", runner().sequence(), inner, "the tween is already in a sequence"},
        {"a tween that has started", outer, started, "the tween has already started"},
        {"nothing", outer, nullptr, "there is no tween"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t items = c.into->itemCount();
        log.clear();
        c.into->append(c.tween);
        EXPECT_EQ(c.into->itemCount(), items);
        EXPECT_EQ(log.count(std::string("tween not added to the sequence: ") + c.warning), 1u);
    }
}

// A script may keep a nested sequence after the one that held it has gone: it went with its
// parent, and adding to it is refused without looking through the gone one.
TEST_F(SequenceTest, ANestedSequenceKeptByAScriptGoesWithItsParent) {
    testsupport::LogCapture log;
    auto inner = runner().sequence();
    {
        auto outer = runner().sequence();
        outer->append(inner);
        outer->kill();
        advanceBy(0.05);
    }
    EXPECT_FALSE(inner->isActive());
    inner->append(tweenValue(1, 0.1));
    EXPECT_EQ(inner->itemCount(), 0u);
    EXPECT_EQ(log.count("tween not added to the sequence: the sequence was killed"), 1u);
}

} // namespace
