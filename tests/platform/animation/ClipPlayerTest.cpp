// Clip players on an engine driven frame by frame: sampled values at known times for each end,
// cross-fades, the queue and the group rules, events when frames jump over them, and where the
// clips write against the tweens.
#include "platform/animation/ClipPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/ClipRunner.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenRunner.h"
#include "support/EngineFixture.h"

namespace animation {
namespace {

using bundle::ClipEnd;

// Parses clip text in memory. The clip gets its ".clip" name here, yet the tests ask the player
// for it without the ending: "ramp.clip" plays as "ramp".
std::shared_ptr<bundle::MotionClip> clip(const std::string& name, const std::string& text) {
    return bundle::MotionClip::parse(name + ".clip", "", text);
}

// x goes from 0 to 10 over one second.
constexpr const char* kRamp = "curve Transform.localPosition.x\n0 0\n1 10\n";

// Records each event as "Function(argument)@frame".
class Recorder final : public EventTarget {
public:
    explicit Recorder(engine::Engine& e) : engine_(e) {}
    // Stamps the call with the engine's frame count at that moment, so a test sees the order of
    // events and also the frame each one fell in.
    void call(const std::string& function, const bundle::ClipEventValue& argument) override {
        std::string text = function;
        // Only a number is written out, cut to an int, so "Step 1" gives "Step(1)". An event
        // without a number leaves the bare function name, as in "Start@1".
        if (const auto* n = std::get_if<double>(&argument)) text += "(" + std::to_string(static_cast<int>(*n)) + ")";
        calls.push_back(text + "@" + std::to_string(engine_.time().frameCount()));
    }
    std::vector<std::string> calls;

private:
    engine::Engine& engine_;
};

class ClipPlayerTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: the engine has both runners before the
    // object below is created and given its player.
    testsupport::EngineFixture fx{[](engine::Engine& e) {
        tween::TweenRunner::install(e);
        ClipRunner::install(e);
    }};
    engine::GameObject* object = fx.engine().createObject("Coin");
    ClipPlayer* player = object->addComponent<ClipPlayer>();

    float x() const { return object->transform()->localPosition().x; }
    void step(double seconds) { fx.engine().step(seconds); }
};

struct EndCase {
    ClipEnd end;
    // Counted from the frame after the starting one, in multiples of the 0.25 s step the test
    // takes.
    double at; // seconds played
    float x;
    bool playing;
};

std::string MotionClipEndName(ClipEnd end) { return bundle::MotionClip::endName(end); }

class ClipEndTest : public ClipPlayerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ClipEndTest, ValueAtAKnownTime) {
    const EndCase c = GetParam();
    player->addClip(clip("ramp", kRamp)).setEndChoice(c.end);
    player->play("ramp");
    // Play puts the clip at its start in the next frame, whatever that frame's length, so this
    // step adds nothing to the time played.
    step(0.25); // the frame it starts in shows its start
    EXPECT_FLOAT_EQ(x(), 0);
    // Takes at / 0.25 steps, for example five for 1.25. The 1e-9 keeps a rounding error in t from
    // adding one step too many.
    for (double t = 0; t < c.at - 1e-9; t += 0.25) step(0.25);
    EXPECT_NEAR(x(), c.x, 1e-4) << MotionClipEndName(c.end) << " at " << c.at;
    EXPECT_EQ(player->isPlaying("ramp"), c.playing);
}

// On a one second ramp, 1.25 s is 0.25 into the second pass for Repeat (2.5), but 0.75 on the way
// back for BackAndForth (7.5). At 2.25 s BackAndForth is going up again, at 0.25. Stop and Hold
// both leave x at 10 and differ in whether the clip still counts as playing.
INSTANTIATE_TEST_SUITE_P(
    Ends, ClipEndTest,
    ::testing::Values(EndCase{ClipEnd::Stop, 0.5, 5, true}, EndCase{ClipEnd::Stop, 1.0, 10, false},
                      EndCase{ClipEnd::Stop, 1.5, 10, false}, EndCase{ClipEnd::Repeat, 1.25, 2.5, true},
                      EndCase{ClipEnd::Repeat, 1.75, 7.5, true}, EndCase{ClipEnd::BackAndForth, 1.25, 7.5, true},
                      EndCase{ClipEnd::BackAndForth, 1.75, 2.5, true}, EndCase{ClipEnd::BackAndForth, 2.25, 2.5, true},
                      EndCase{ClipEnd::Hold, 1.5, 10, true}));

// Both clips hold a constant, so x shows the weights alone: 0 from "left", 10 from "right". After
// the frame that begins the fade, two steps of 0.25 make half of the one second fade, and 0.5 * 0
// + 0.5 * 10 is 5. Two more complete it.
TEST_F(ClipPlayerTest, ACrossFadeWeighsBothClipsEquallyHalfway) {
    player->addClip(clip("left", "end repeat\ncurve Transform.localPosition.x\n0 0\n1 0\n"));
    player->addClip(clip("right", "end repeat\ncurve Transform.localPosition.x\n0 10\n1 10\n"));
    player->play("left");
    step(0.25);
    player->fade("right", 1.0);
    step(0.25); // the fade begins with the frame it was asked in: both at their old levels
    EXPECT_FLOAT_EQ(x(), 0);
    step(0.25);
    step(0.25);
    EXPECT_FLOAT_EQ(player->slot("left")->currentWeight(), 0.5f);
    EXPECT_FLOAT_EQ(player->slot("right")->currentWeight(), 0.5f);
    EXPECT_FLOAT_EQ(x(), 5);
    step(0.25);
    step(0.25);
    EXPECT_FALSE(player->isPlaying("left")) << "a clip faded out stops";
    EXPECT_FLOAT_EQ(x(), 10);
}

// An additive clip adds its change since its first key, not its value. The curve of "bob" goes
// from 1 to 4, a change of 3, and weight 0.5 makes that 1.5 on top of the base's 2, so x is 3.5.
TEST_F(ClipPlayerTest, AnAddedClipMovesOnTopOfTheWeightedOnes) {
    player->addClip(clip("base", "end hold\ncurve Transform.localPosition.x\n0 2\n"));
    ClipSlot& bob = player->addClip(clip("bob", "end hold\ncurve Transform.localPosition.x\n0 1\n1 4\n"));
    bob.setMix(Mix::Additive);
    bob.setWeight(0.5f);
    // Needed for both to play: in the base's own group, starting "bob" would stop "base".
    bob.setGroup(1);
    player->play("base");
    player->play("bob");
    step(0.5);
    // The step before only started the clips; this one takes "bob" to its last key at 1 s, where
    // "end hold" keeps it playing.
    step(1.0);
    EXPECT_FLOAT_EQ(x(), 2 + 0.5f * (4 - 1)) << "half of how far the added curve moved from its start";
}

// No frame is stepped here: play stops the other clips at once, and isPlaying already tells so
// before the engine runs again.
TEST_F(ClipPlayerTest, StartingAClipStopsItsGroupOrEverything) {
    for (const char* name : {"walk", "wave", "run"}) player->addClip(clip(name, std::string("end repeat\n") + kRamp));
    // "walk" and "run" stay in the group a clip has by default, so "wave" is the only one outside
    // it.
    player->slot("wave")->setGroup(1);
    player->play("walk");
    player->play("wave");
    EXPECT_TRUE(player->isPlaying("walk")) << "another group goes on";
    player->play("run");
    EXPECT_FALSE(player->isPlaying("walk")) << "its own group stops";
    EXPECT_TRUE(player->isPlaying("wave"));
    player->play("walk", ClipPlayer::Stops::All);
    EXPECT_FALSE(player->isPlaying("run"));
    EXPECT_FALSE(player->isPlaying("wave"));
    EXPECT_TRUE(player->isPlaying("walk"));
}

// Each clip moves an axis of its own, so x still shows where "first" ended after the others are
// queued. "first" is 0.5 s long: it starts in the first step, is at 0.25 after the second and ends
// in the third.
TEST_F(ClipPlayerTest, QueuedClipsWaitForTheEndOrStartTogether) {
    player->addClip(clip("first", "curve Transform.localPosition.x\n0 0\n0.5 5\n"));
    player->addClip(clip("second", "curve Transform.localPosition.y\n0 0\n0.5 5\n"));
    player->addClip(clip("third", "curve Transform.localPosition.z\n0 0\n0.5 5\n"));
    std::vector<std::string> ended;
    player->ended().add(ClipAction([&](std::string name) { ended.push_back(name); }));
    player->play("first");
    player->queue("second");
    // Together ties this entry to the one before it, so a single start empties a queue of two.
    player->queue("third", ClipPlayer::Queued::Together);
    EXPECT_EQ(player->queueLength(), 2u);
    step(0.25);
    step(0.25);
    EXPECT_TRUE(player->isPlaying("first"));
    EXPECT_FALSE(player->isPlaying("second"));
    step(0.25); // first comes to its end
    EXPECT_FALSE(player->isPlaying("first"));
    EXPECT_FALSE(player->isPlaying("second"));
    EXPECT_FLOAT_EQ(x(), 5);
    step(0.25); // the queue's head starts in the next frame
    EXPECT_TRUE(player->isPlaying("second"));
    EXPECT_TRUE(player->isPlaying("third")) << "queued together with the entry before it";
    EXPECT_EQ(player->queueLength(), 0u);
    // The two queued clips have only just started, so "first" is the one name reported.
    EXPECT_EQ(ended, std::vector<std::string>{"first"});
}

TEST_F(ClipPlayerTest, ARepeatingClipInTheQueueEndsAtTheEndOfItsPass) {
    player->addClip(clip("loop", std::string("end repeat\n") + kRamp));
    player->addClip(clip("next", "curve Transform.localPosition.y\n0 1\n1 1\n"));
    player->play("loop");
    step(0.25);
    step(0.5);
    player->queue("next");
    step(0.25);
    EXPECT_TRUE(player->isPlaying("loop")) << "it plays its pass out";
    step(0.5); // reaches 1: its end
    EXPECT_FLOAT_EQ(x(), 10) << "and does not go round again";
    step(0.25);
    EXPECT_TRUE(player->isPlaying("next"));
}

// A frame fires the events between the old time and the new one, the new one included. Frame 4
// goes from 0.7 to 1.5, so it meets 0.75, then the second pass's 0, 0.25 and 0.5. Frame 5 starts
// from that same 0.5 and must not fire it again.
TEST_F(ClipPlayerTest, EventsFireOnceEachInOrderAlsoWhenAFrameJumpsOverThem) {
    auto recorder = std::make_shared<Recorder>(fx.engine());
    player->setScript(recorder);
    // There is no curve to give this clip a duration, so "length 1" sets it.
    player->addClip(clip("beats",
                         "end repeat\nlength 1\nevent 0 Start\nevent 0.25 Step 1\nevent 0.5 Step 2\n"
                         "event 0.75 Step 3\n"));
    player->play("beats");
    step(0.1);  // frame 1: starts, at 0
    step(0.1);  // frame 2: 0.1
    step(0.6);  // frame 3: 0.7, past two
    step(0.8);  // frame 4: 1.5, round once
    step(0.05); // frame 5: 1.55, none
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Start@1", "Step(1)@3", "Step(2)@3", "Step(3)@4", "Start@4",
                                                         "Step(1)@4", "Step(2)@4"}));
}

// Eight additions of 0.1 give 0.7999999999999999, just under the event at 0.8. The event must
// still come on the eighth step after the start, which is frame 9, and the end at 1 on the tenth,
// so times have to be compared with some tolerance.
TEST_F(ClipPlayerTest, FramesThatAddUpToATimeMeetItOnTheirFrame) {
    auto recorder = std::make_shared<Recorder>(fx.engine());
    player->setScript(recorder);
    player->addClip(clip("tenths", std::string(kRamp) + "event 0.8 Late\n"));
    player->play("tenths");
    for (int i = 0; i < 11; ++i) step(0.1); // ten steps of 0.1 after its start: 0.9999999999999999
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"Late@9"});
    EXPECT_FALSE(player->isPlaying("tenths")) << "it came to its end on the tenth step";
    EXPECT_FLOAT_EQ(x(), 10);
}

TEST_F(ClipPlayerTest, ABackwardsClipMeetsItsEventsComingBack) {
    auto recorder = std::make_shared<Recorder>(fx.engine());
    player->setScript(recorder);
    ClipSlot& s = player->addClip(clip("rewind", "length 1\nevent 0.25 Step 1\nevent 0.75 Step 3\n"));
    // With a negative speed the clip starts at its end, 1, and is over when it reaches 0.
    s.setSpeed(-1);
    player->play("rewind");
    step(0.1);
    step(0.5); // from 1 to 0.5: meets 0.75
    step(0.5); // to 0, its end: meets 0.25
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Step(3)@2", "Step(1)@3"}));
    EXPECT_FALSE(player->isPlaying("rewind"));
}

// After the starting frame, the 0.4 s step is 0.2 s of scaled time, which puts the ramp at 2. The
// player on unscaled time gets the full 0.4 s and is at 4.
TEST_F(ClipPlayerTest, TimeScaleSlowsPlayersAndUnscaledOnesIgnoreIt) {
    player->addClip(clip("ramp", kRamp));
    engine::GameObject* other = fx.engine().createObject("Other");
    auto* realTime = other->addComponent<ClipPlayer>();
    realTime->addClip(clip("ramp", kRamp));
    realTime->setUnscaledTime(true);
    player->play("ramp");
    realTime->play("ramp");
    fx.engine().time().setTimeScale(0.5);
    step(0.2);
    step(0.4);
    EXPECT_FLOAT_EQ(x(), 2);
    EXPECT_FLOAT_EQ(other->transform()->localPosition().x, 4);
}

// The tween heads for 100 and the clip holds 3, both on the same x. Reading 3 after the step shows
// that the clip's write was the last one in the frame.
TEST_F(ClipPlayerTest, AClipWritesAfterATweenOfTheSameProperty) {
    player->addClip(clip("still", "end hold\ncurve Transform.localPosition.x\n0 3\n"));
    player->play("still");
    const auto tween = tween::TweenRunner::of(fx.engine())
                           .to<float>([this] { return x(); },
                                      [this](float v) {
                                          auto p = object->transform()->localPosition();
                                          p.x = v;
                                          object->transform()->setLocalPosition(p);
                                      },
                                      100, 1.0);
    step(0.5);
    EXPECT_FLOAT_EQ(x(), 3) << "the clip's value is the one the frame shows";
}

// The first curve names a child the object does not have. It comes first in the text on purpose of
// order: the x curve after it must still be bound, and 0.5 s after the start it gives 5.
TEST_F(ClipPlayerTest, ProblemsOfBindingLeaveTheRestOfTheClipPlaying) {
    player->addClip(clip("mixed",
                         "curve Missing/Child:Transform.localPosition.y\n0 1\n1 1\n"
                         "curve Transform.localPosition.x\n0 0\n1 10\n"));
    player->play("mixed");
    step(0.5);
    step(0.5);
    EXPECT_FLOAT_EQ(x(), 5);
}

} // namespace
} // namespace animation
