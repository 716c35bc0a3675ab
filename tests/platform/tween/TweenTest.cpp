/*
 * Runs tweens on a stepped engine clock and checks the values they write, the state they report
 * and the callbacks they fire. Tests mostly animate the fixture's `value` with tweenValue(end,
 * seconds), move time on with advanceTo or engine steps, then compare `value` and the names
 * record() has put into `events`. Settings are chained on after the tween is made, and a value
 * moves only when a frame runs or a call such as complete or goTo jumps it. Expected numbers are
 * the time since the start, less the delay, put through the ease; Linear is set where plain
 * proportions are wanted.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <tuple>

#include "TweenFixture.h"
#include "platform/engine/ScriptComponent.h"
#include "support/LogCapture.h"

using tween::Ease;
using tween::LoopType;

namespace {

class TweenTest : public tweentest::TweenFixture {};

// What a counting number display does: a float from 0 to 100 over one second, the update
// callback reading each new value.
TEST_F(TweenTest, NumberAnimationSeesRisingValuesEndingExactlyWithTheTarget) {
    std::vector<float> seen;
    int completions = 0;
    auto t = tweenValue(100, 1.0);
    t->whenUpdated([&] { seen.push_back(value); }).whenCompleted([&] {
        ++completions;
        EXPECT_EQ(seen.back(), 100.0f) << "completion comes after the last update";
    });
    int frames = 0;
    // The frame limit ends the loop if the tween never finishes, so a broken tween fails the
    // checks below instead of hanging the run.
    while (t->isActive() && frames < 200) {
        fx.frame();
        ++frames;
    }
    ASSERT_GE(seen.size(), 59u);
    // Strictly rising holds to the end even with the default OutQuad, which flattens out: the last
    // of 60 frames still adds about 100 * (1/60)^2 = 0.03, far more than a float's precision near
    // 100.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "at update " << i;
    EXPECT_GT(seen.front(), 0.0f);
    EXPECT_EQ(seen.back(), 100.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(now(), 1.0, 1.0 / 60 + 1e-9) << "done within a frame of one second";
    EXPECT_EQ(runner().activeCount(), 0u) << "auto-kill";
}

TEST_F(TweenTest, DelayHoldsTheStart) {
    auto t = tweenValue(10, 1.0);
    t->setDelay(0.5).setEase(Ease::Linear).whenStarted(record("started"));
    advanceTo(0.4);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(t->hasStarted());
    EXPECT_TRUE(events.empty());
    // 1.0 s less the 0.5 s delay is halfway through the one-second curve, hence 5. The full
    // duration below counts the delay too: 0.5 + 1.0.
    advanceTo(1.0);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(events, std::vector<std::string>{"started"});
    EXPECT_DOUBLE_EQ(t->fullDuration(), 1.5);
}

// One row of the loop table. Sample times count from the making of the tween and must rise,
// because the clock only moves forward; the last one must be the tween's full length, as the test
// expects completion right after it.
struct LoopCase {
    LoopType type;
    Ease ease;
    int loops;
    double frame;
    std::vector<std::pair<double, float>> samples;  // (time, value)
};

TEST_F(TweenTest, LoopsOfEachKind) {
    // Tweens run from 0 to 10 in one-second loops. At 1.25 s a restart is a quarter up (2.5), a
    // yoyo a quarter back down (7.5), and an incremental loop a quarter up from 10 (12.5). For the
    // OutQuad yoyo the same moment is position 0.75 on the curve, 1 - 0.25^2 = 0.9375; easing the
    // way back as a new forward curve would give 5.625 instead.
    const LoopCase cases[] = {
        {LoopType::Restart, Ease::Linear, 3, 1.0 / 60, {{0.5, 5}, {1.25, 2.5}, {2.5, 5}, {3.0, 10}}},
        {LoopType::Yoyo, Ease::Linear, 3, 1.0 / 60, {{0.5, 5}, {1.25, 7.5}, {2.5, 5}, {3.0, 10}}},
        {LoopType::Incremental, Ease::Linear, 3, 1.0 / 60, {{0.5, 5}, {1.25, 12.5}, {2.5, 25}, {3.0, 30}}},
        // Frames that step over loop ends land at the same values.
        {LoopType::Restart, Ease::Linear, 3, 0.7, {{0.5, 5}, {1.25, 2.5}, {2.5, 5}, {3.0, 10}}},
        {LoopType::Yoyo, Ease::Linear, 3, 0.7, {{0.5, 5}, {1.25, 7.5}, {2.5, 5}, {3.0, 10}}},
        {LoopType::Incremental, Ease::Linear, 3, 0.7, {{0.5, 5}, {1.25, 12.5}, {2.5, 25}, {3.0, 30}}},
        // Backward halves play the curve backward; an even number of yoyo loops ends at the start.
        {LoopType::Yoyo, Ease::OutQuad, 2, 1.0 / 60, {{0.5, 7.5}, {1.25, 9.375}, {2.0, 0}}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop type " << int(c.type) << ", frame " << c.frame);
        // The clock runs on from case to case, so each one measures its samples from its own
        // start.
        const double start = now();
        // The tween takes its start from `value`, which the previous case left at its own end,
        // such as 30 after three incremental loops.
        value = 0;
        int loopsDone = 0, completions = 0;
        auto t = tweenValue(10, 1.0);
        t->setLoops(c.loops, c.type).setEase(c.ease);
        t->whenLoopDone([&] { ++loopsDone; }).whenCompleted([&] { ++completions; });
        for (const auto& [at, expected] : c.samples) {
            advanceTo(start + at, c.frame);
            EXPECT_NEAR(value, expected, 1e-4) << "at " << at;
        }
        // The last loop's end counts as a loop done as well as a completion.
        EXPECT_EQ(loopsDone, c.loops);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t->isActive());
    }
}

// Frame times summed in floating point fall a hair short of loop ends (ten frames of 0.1 s make
// 0.9999999999999999 s): every loop's end is taken as an end all the same, with its exact end
// value and its loop-done callback on that frame, for a tween and for a sequence around one.
TEST_F(TweenTest, EveryLoopEndsExactlyOnItsFrame) {
    struct Case {
        LoopType type;
        int loops;
        double duration;
        double step;
        int framesPerLoop;  // frames that land on each loop's end; 0: frames step over the ends
        bool inSequence;
    };
    std::vector<Case> cases;
    // Crosses every loop type with two and three loops and five timings, each played as a bare
    // tween and inside a sequence.
    for (const bool inSequence : {false, true}) {
        for (const LoopType type : {LoopType::Restart, LoopType::Yoyo, LoopType::Incremental}) {
            for (const int loops : {2, 3}) {
                for (const auto& [duration, step, perLoop] :
                     {std::tuple{1.0, 0.1, 10}, std::tuple{0.7, 0.1, 7}, std::tuple{1.0, 1.0 / 60, 60},
                      std::tuple{1.0, 0.25, 4}, std::tuple{1.0, 0.3, 0}}) {
                    cases.push_back({type, loops, duration, step, perLoop, inSequence});
                }
            }
        }
    }
    // The value a loop leaves at its end: 1 for a restart, the start and the end in turn for a
    // yoyo, one more whole change each time for an incremental loop.
    const auto endOfLoop = [](LoopType type, int loop) {
        if (type == LoopType::Incremental) return static_cast<double>(loop + 1);
        if (type == LoopType::Yoyo) return loop % 2 == 0 ? 1.0 : 0.0;
        return 1.0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop type " << int(c.type) << ", " << c.loops << " loops of " << c.duration
                                        << " s, frames of " << c.step << " s"
                                        << (c.inSequence ? ", in a sequence" : ""));
        double shown = 0;
        int loopsDone = 0, completions = 0;
        auto t = runner().to<double>([&] { return shown; }, [&](double v) { shown = v; }, 1.0, c.duration);
        t->setEase(Ease::Linear);
        // The loops and callbacks go on whichever object is played: the tween itself, or the
        // sequence holding it, in which case the inner tween keeps its single loop and the
        // sequence does the repeating.
        std::shared_ptr<tween::Tween> played = t;
        if (c.inSequence) {
            auto s = runner().sequence();
            s->append(t);
            played = s;
        }
        played->setLoops(c.loops, c.type);
        played->whenLoopDone([&] { ++loopsDone; }).whenCompleted([&] { ++completions; });
        // The frame that completes the whole run: 2 loops of 1 s in 0.3 s frames take 6.67 frames,
        // so the 7th. Taking off 1e-6 before rounding up keeps a quotient a hair over 20 from
        // becoming 21.
        const int lastFrame = static_cast<int>(std::ceil(c.loops * c.duration / c.step - 1e-6));
        // Two frames more than needed, to show that a finished tween fires nothing again and
        // leaves its value alone.
        for (int frame = 1; frame <= lastFrame + 2; ++frame) {
            fx.engine().step(c.step);
            const double loopsPlayed = frame * c.step / c.duration;  // in exact steps
            // The small addition counts an end that rounding puts just short, and the cap covers
            // the extra frames. With 0.3 s frames, frame 4 is at 1.2 loops, so one has ended.
            const int ended = std::min(c.loops, static_cast<int>(std::floor(loopsPlayed + 1e-6)));
            EXPECT_EQ(loopsDone, ended) << "after frame " << frame;
            EXPECT_EQ(completions, frame >= lastFrame ? 1 : 0) << "after frame " << frame;
            // The test for 0 must come first, since it guards the remainder from a division by
            // zero. The comparison inside is exact on purpose: a value merely close to the loop's
            // end would mean the end was not recognised.
            if (c.framesPerLoop > 0 && frame % c.framesPerLoop == 0 && frame <= lastFrame) {
                EXPECT_EQ(shown, endOfLoop(c.type, frame / c.framesPerLoop - 1))
                    << "the end of loop " << frame / c.framesPerLoop;
            }
        }
        EXPECT_EQ(shown, endOfLoop(c.type, c.loops - 1)) << "the end of the last loop";
    }
}

TEST_F(TweenTest, EndlessLoopNeverCompletes) {
    int loopsDone = 0;
    auto t = tweenValue(10, 1.0);
    t->setLoops(-1).setEase(Ease::Linear).whenLoopDone([&] { ++loopsDone; }).whenCompleted(record("completed"));
    // 10.5 s is ten finished loops and half of the eleventh.
    advanceTo(10.5, 0.1);
    EXPECT_NEAR(value, 5, 1e-3);
    EXPECT_EQ(loopsDone, 10);
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(std::isinf(t->fullDuration()));
}

TEST_F(TweenTest, PauseAndResume) {
    auto t = tweenValue(10, 1.0);
    t->setEase(Ease::Linear);
    advanceTo(0.3);
    t->pause();
    EXPECT_FALSE(t->isPlaying());
    // A second passes while paused and must not count: the playhead stays at 0.3 s, so 0.2 s after
    // play() it is at 0.5 s and the value at 5.
    advanceTo(1.3);
    EXPECT_FLOAT_EQ(value, 3);
    t->play();
    advanceTo(1.5);
    EXPECT_FLOAT_EQ(value, 5) << "resumes from where it stopped";
    t->togglePause();
    advanceTo(2.0);
    EXPECT_FLOAT_EQ(value, 5);
    t->togglePause();
    advanceTo(2.5);
    EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(TweenTest, MadePausedStartsWhenPlayed) {
    // The default is read when a tween is made, so it has to change before tweenValue.
    runner().defaults().autoPlay = false;
    auto t = tweenValue(10, 1.0);
    t->setEase(Ease::Linear);
    advanceTo(1.0);
    EXPECT_FALSE(t->hasStarted());
    EXPECT_EQ(value, 0);
    t->play();
    advanceTo(1.5);
    EXPECT_FLOAT_EQ(value, 5) << "counted from the play, not from when it was made";
}

TEST_F(TweenTest, KillStopsWithoutCompleting) {
    auto t = tweenValue(10, 1.0);
    t->setEase(Ease::Linear).whenCompleted(record("completed")).whenKilled(record("killed"));
    advanceTo(0.5);
    t->kill();
    advanceTo(2.0);
    EXPECT_FLOAT_EQ(value, 5);
    EXPECT_EQ(events, std::vector<std::string>{"killed"});
    EXPECT_FALSE(t->isActive());
    // Neither call may revive the tween: playing on would move the value past 5, and restarting
    // would bring it back towards 0.
    t->play();
    t->restart();
    advanceTo(2.5);
    EXPECT_FLOAT_EQ(value, 5) << "a killed tween cannot be brought back";
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    auto t = tweenValue(10, 1.0);
    t->whenCompleted(record("completed")).whenKilled(record("killed"));
    advanceTo(0.5);
    // The end value and the completed callback come first, then the killed callback, all inside
    // the call and without a frame.
    t->kill(true);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"completed", "killed"}));
}

TEST_F(TweenTest, CompleteKeepsATweenWithoutAutoKill) {
    auto t = tweenValue(10, 1.0);
    t->setAutoKill(false).setEase(Ease::Linear).whenCompleted(record("completed"));
    advanceTo(0.2);
    t->complete();
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(t->isComplete());
    EXPECT_TRUE(t->isActive());
    EXPECT_FALSE(t->isPlaying());
    advanceTo(0.5);
    // Restarted at 0.5 s, the tween is a quarter through at 0.75 s, so 2.5. Had it read its start
    // again it would run from 10 to 10 and show 10. It finishes at 1.5 s, which gives the second
    // completed event.
    t->restart();
    advanceTo(0.75);
    EXPECT_FLOAT_EQ(value, 2.5) << "restart plays again from the start value taken the first time";
    advanceTo(2.0);
    EXPECT_EQ(events, (std::vector<std::string>{"completed", "completed"}));
}

TEST_F(TweenTest, CompleteEndsAnEndlessTweenWithItsCurrentLoop) {
    auto t = tweenValue(10, 1.0);
    t->setLoops(-1, LoopType::Incremental).setEase(Ease::Linear).whenCompleted(record("completed"));
    advanceTo(2.5);
    EXPECT_FLOAT_EQ(value, 25);
    // At 2.5 s the third loop is halfway from 20 to 30, so completing lands on 30: an endless
    // tween has no last loop to jump to.
    t->complete();
    EXPECT_FLOAT_EQ(value, 30);
    EXPECT_EQ(events, std::vector<std::string>{"completed"});
    EXPECT_FALSE(t->isActive());
}

TEST_F(TweenTest, RestartRewindAndGoTo) {
    auto t = tweenValue(10, 1.0);
    t->setDelay(1).setAutoKill(false).setEase(Ease::Linear).whenUpdated(record("updated"));
    advanceTo(1.5);
    EXPECT_FLOAT_EQ(value, 5);

    t->restart(false);  // without the delay
    advanceTo(1.75);
    EXPECT_FLOAT_EQ(value, 2.5);

    t->rewind();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(t->isPlaying());
    advanceTo(3.0);
    EXPECT_EQ(value, 0);

    // Drops the updates recorded while the tween was playing, so that the emptiness check below
    // speaks for goTo alone.
    events.clear();
    // The time given includes the delay: 1.8 s less 1 s of delay is 0.8 of the way. Going to 5 s,
    // past the end at 2 s, stops at the end.
    t->goTo(1.8);
    EXPECT_FLOAT_EQ(value, 8);
    t->goTo(1.2);
    EXPECT_FLOAT_EQ(value, 2);
    EXPECT_TRUE(events.empty()) << "goTo fires no callbacks";
    t->goTo(5, true);
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(t->isComplete());
}

TEST_F(TweenTest, ScaledUnscaledAndSpeed) {
    float scaled = 0, unscaled = 0, fast = 0;
    auto a = runner().to<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 10, 2.0);
    auto b = runner().to<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 10, 2.0);
    auto c = runner().to<float>([&] { return fast; }, [&](float v) { fast = v; }, 10, 2.0);
    for (auto& t : {a, b, c}) t->setEase(Ease::Linear);
    b->setUnscaledTime();
    c->setSpeed(2);
    // At half speed, one real second is 0.5 s for the scaled tween (2.5 of 10 over 2 s), 1 s for
    // the unscaled one (5), and 0.5 s doubled for the fast one (5).
    engine().time().setTimeScale(0.5);
    for (int i = 0; i < 10; ++i) engine().step(0.1);  // one second of real time
    EXPECT_FLOAT_EQ(scaled, 2.5);
    EXPECT_FLOAT_EQ(unscaled, 5);
    EXPECT_FLOAT_EQ(fast, 5);
    engine().time().setTimeScale(0);
    for (int i = 0; i < 10; ++i) engine().step(0.1);
    EXPECT_FLOAT_EQ(scaled, 2.5) << "a stopped clock stops scaled tweens";
    EXPECT_FLOAT_EQ(unscaled, 10);
}

TEST_F(TweenTest, SettingsChangedWhileRunningTakeEffectOnTheNextFrame) {
    auto t = tweenValue(10, 1.0);
    t->setEase(Ease::Linear);
    advanceTo(0.5);
    // The new ease applies to the whole curve, not only to what is left: 0.6 squared is 0.36, so
    // the value falls from 5 to 3.6.
    t->setEase(Ease::InQuad);
    advanceTo(0.6);
    EXPECT_NEAR(value, 3.6, 1e-4);
    t->setSpeed(2);
    advanceTo(0.7);  // 0.8 s in
    EXPECT_NEAR(value, 6.4, 1e-4);
    t->setSpeed(1);
    t->setLoops(2, LoopType::Yoyo);
    advanceTo(1.2);  // 1.3 s in: 0.3 s into the way back
    EXPECT_NEAR(value, 4.9, 1e-4);
    int loopsDone = 0;
    // Counting starts after the first loop end has passed once. The delay below moves the playhead
    // back before that end, so passing it again is the one loop counted.
    t->whenLoopDone([&] { ++loopsDone; });
    t->setDelay(0.5);  // the playhead stays and the timeline moves: back in the first loop
    advanceTo(1.3);    // 1.4 s on the playhead, 0.9 s into the first loop
    EXPECT_NEAR(value, 8.1, 1e-4);
    advanceTo(1.5);
    EXPECT_EQ(loopsDone, 1);
}

TEST_F(TweenTest, UnscaledTimeChosenAfterTheTweenWasMade) {
    engine().time().setTimeScale(0.5);
    auto t = tweenValue(10, 1.0);
    t->setEase(Ease::Linear).setUnscaledTime();
    // Half a real second is half the tween on the unscaled clock; the scaled clock would have
    // given 2.5.
    engine().step(0.5);
    EXPECT_NEAR(value, 5, 1e-4) << "its first frame counts on the clock it runs on";
}

TEST_F(TweenTest, CallbacksOfAFrameThatRunsTheWholeTweenComeInOrder) {
    auto t = tweenValue(10, 0.5);
    t->whenStarted(record("started"))
        .whenUpdated(record("updated"))
        .whenLoopDone(record("loop"))
        .whenCompleted(record("completed"))
        .whenKilled(record("killed"));
    // One step twice as long as the tween has to deliver its whole life, with a single update.
    engine().step(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "updated", "loop", "completed", "killed"}));
    EXPECT_EQ(value, 10);
}

TEST_F(TweenTest, ZeroDurationSetsTheEndAtOnce) {
    auto t = tweenValue(10, 0);
    t->whenCompleted(record("completed"));
    fx.frame();
    EXPECT_EQ(value, 10);
    EXPECT_EQ(events, std::vector<std::string>{"completed"});
    EXPECT_FALSE(t->isActive());
}

// A tween made by a per-frame handler.
class Maker : public engine::ScriptComponent {
public:
    std::function<void()> onUpdate;
    void update() override {
        // Calling an empty std::function throws, and frames do run without a handler set.
        if (onUpdate) onUpdate();
    }
};

TEST_F(TweenTest, MadeInAFrameStartsThatFrameAtItsBeginning) {
    std::shared_ptr<tween::ValueTweener<float>> t;
    auto* maker = engine().createObject("maker")->addComponent<Maker>();
    fx.frame();
    maker->onUpdate = [&] {
        t = tweenValue(10, 1.0);
        t->setEase(Ease::Linear);
        maker->onUpdate = nullptr;
    };
    engine().step(0.25);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->hasStarted());
    EXPECT_EQ(t->elapsed(), 0) << "the frame's time had passed before the tween existed";
    engine().step(0.25);
    EXPECT_FLOAT_EQ(value, 2.5);
}

TEST_F(TweenTest, MadeDuringThePassStartsNextFrame) {
    std::shared_ptr<tween::ValueTweener<float>> second;
    auto first = tweenValue(10, 0.1);
    first->whenCompleted([&] {
        second = tweenValue(20, 1.0);
        second->setEase(Ease::Linear);
    });
    // The first tween ends within this step, and its callback makes the second one while tweens
    // are being advanced. The second reads its start only on the next frame, when `value` is 10,
    // so a quarter of the way to 20 is 12.5.
    engine().step(0.2);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->hasStarted());
    EXPECT_EQ(value, 10);
    engine().step(0.25);
    EXPECT_FLOAT_EQ(value, 12.5) << "moved by the whole of the next frame";
}

TEST_F(TweenTest, CallbacksMayKillOrReplaceWhatIsRunning) {
    auto t = tweenValue(10, 1.0);
    int updates = 0;
    t->whenUpdated([&] {
        ++updates;
        t->whenUpdated([&] { t->kill(); });  // replaces the running callback
    });
    // Frame 1 runs the counting callback, which replaces itself; frame 2 runs the replacement,
    // which kills the tween; frames 3 to 5 change nothing.
    fx.frames(5);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(t->isActive());
    const float stopped = value;
    fx.frames(5);
    EXPECT_EQ(value, stopped);
}

TEST_F(TweenTest, AFailingSetterIsReportedAndItsTweenKilled) {
    testsupport::LogCapture log;
    auto failing = [](float v) {
        if (v > 0.5f) throw std::runtime_error("setter broke");
    };
    auto bad = runner().to<float>([] { return 0.0f; }, failing, 1, 1.0);
    auto good = tweenValue(10, 1.0);
    const auto errorsBefore = engine().errorCount();
    advanceTo(1.0);
    EXPECT_FALSE(bad->isActive());
    // Exactly one more error: the setter would throw again on each later frame if its tween were
    // not killed at the first throw.
    EXPECT_EQ(engine().errorCount(), errorsBefore + 1);
    EXPECT_TRUE(log.contains("setter broke"));
    EXPECT_EQ(value, 10) << "other tweens go on";
}

} // namespace
