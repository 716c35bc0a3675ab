// Clips and state graphs as bundles read them: curves sampled at known times for each
// interpolation, and the faults of a text named by its line.
#include "platform/bundle/MotionClip.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bundle/KeyCurve.h"
#include "platform/bundle/StateGraph.h"

namespace bundle {
namespace {

// One curve text, the time to read it at and the value due there. The text has key lines alone;
// the test puts the curve line in front before parsing.
struct SampleCase {
    const char* curve; // the keys of a clip's curve
    double at;
    float value;
};

class CurveSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(CurveSampleTest, ValueAtAKnownTime) {
    const SampleCase c = GetParam();
    const auto clip = MotionClip::parse("c.clip", "", std::string("curve Transform.localPosition.x\n") + c.curve);
    EXPECT_NEAR(clip->curves().at(0).sample(c.at), c.value, 1e-4) << c.curve << " at " << c.at;
}

// A key's interpolation governs the stretch after it, and a key without one runs straight to the
// next. So at 1.5 the constant key at 1 still gives 10, and at 1.75 the plain keys give 10 + (0 -
// 10) * 0.75 = 2.5. The smooth step at u = 0.25 is 0.1875 - 0.03125 = 0.15625, which times 10 is
// 1.5625; at 1.75 the fall mirrors it. The last cases read outside the keys, where the value of
// the nearest end key holds.
INSTANTIATE_TEST_SUITE_P(Interpolations, CurveSampleTest,
                         ::testing::Values(SampleCase{"0 0 constant\n1 10\n2 0\n", 0.5, 0},
                                           SampleCase{"0 0 constant\n1 10 constant\n2 0\n", 1.5, 10},
                                           SampleCase{"0 0\n1 10\n2 0\n", 0.5, 5},
                                           SampleCase{"0 0\n1 10\n2 0\n", 1.75, 2.5},
                                           // flat slopes at the ends and at a peak: the smooth step, 3u² - 2u³
                                           SampleCase{"0 0 cubic\n1 10 cubic\n2 0\n", 0.25, 1.5625f},
                                           SampleCase{"0 0 cubic\n1 10 cubic\n2 0\n", 1.75, 1.5625f},
                                           // slopes of the straight line make the cubic straight
                                           SampleCase{"0 0 cubic 10 10\n1 10 cubic 10 10\n", 0.25, 2.5f},
                                           // a middle key's slope comes from its neighbours: (20 - 0) / 2
                                           SampleCase{"0 0 cubic 10 10\n1 10 cubic\n2 20\n", 0.5, 5},
                                           SampleCase{"0 3\n1 10\n", -1, 3}, SampleCase{"0.5 3\n1 10\n", 0.25, 3},
                                           SampleCase{"0 3\n1 10\n", 7, 10}, SampleCase{"0 4\n", 0.5, 4}));

// Key i lies at i * 0.1 s with value i % 7, so keys 3, 4 and 5 hold 3, 4 and 5. The hint goes both
// ways: sample starts from it and writes back the index of the key that begins the stretch it
// used. A wrong hint must not change the result.
TEST(KeyCurveTest, AHintFromAnotherPlaceGivesTheSameValue) {
    KeyCurve curve;
    for (int i = 0; i <= 100; ++i) curve.keys.push_back({i * 0.1, static_cast<float>(i % 7)});
    std::uint32_t hint = 90;
    EXPECT_NEAR(curve.sample(0.35, hint), curve.sample(0.35), 1e-5) << "a jump back searches";
    // 0.35 lies between key 3 at 0.3 and key 4 at 0.4, so the hint comes back as 3.
    EXPECT_EQ(hint, 3u);
    EXPECT_NEAR(curve.sample(0.45, hint), 4.5f, 1e-4) << "a step on from the hint";
}

// Shared by the clip and the graph fault tests. The complete message is compared, file name and
// line number included, so new wording in a parser must be matched here.
struct FaultCase {
    const char* text;
    const char* what; // what() of the error
};

class ClipFaultTest : public ::testing::TestWithParam<FaultCase> {};

// An error of another type passes the catch and fails the test, as does a parse that returns.
TEST_P(ClipFaultTest, NamesTheLine) {
    try {
        MotionClip::parse("walk.clip", "", GetParam().text);
        FAIL() << "read " << GetParam().text;
    } catch (const LineFormatError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().what);
    }
}

// Line numbers count from 1 and include comments and blank lines: spin is on the third line of its
// text. Two keys at the same time are refused like keys out of order. A curve without keys is
// reported at its curve line, and an event past the length at the event's line, with the length's
// line in brackets.
INSTANTIATE_TEST_SUITE_P(
    Faults, ClipFaultTest,
    ::testing::Values(
        FaultCase{"curve Transform.localPosition.x\n0 0\n1 1\n0.5 2\n",
                  "walk.clip:4: the key at 0.5 s follows one at 1 s: keys go in time order, each later than the one "
                  "above it"},
        FaultCase{"curve Transform.localPosition.x\n0 0\n0 1\n",
                  "walk.clip:3: the key at 0 s follows one at 0 s: keys go in time order, each later than the one "
                  "above it"},
        FaultCase{"# a clip\n\nspin 3\n",
                  "walk.clip:3: \"spin\" begins no line of a clip: length, end, curve, steps, frames and event lines, "
                  "and the keys below a curve or steps line"},
        FaultCase{"curve Transform\n0 0\n",
                  "walk.clip:1: \"Transform\" names no property: write Component.property[.part], after the path of "
                  "an object below and a colon (Panel/Title:Text.color.a)"},
        FaultCase{"curve Transform.localScale.x\n0 big\n", "walk.clip:2: a value is a number, not \"big\""},
        FaultCase{"curve Transform.localScale.x\n-1 0\n", "walk.clip:2: a time is 0 or more seconds, not -1"},
        FaultCase{"curve Transform.localScale.x\n0 0 linear 1 1\n",
                  "walk.clip:2: slopes come after cubic, two of them: TIME VALUE cubic SLOPE-IN SLOPE-OUT"},
        FaultCase{"curve Transform.localScale.x\n", "walk.clip:1: curve Transform.localScale.x has no keys"},
        FaultCase{"end forever\n", "walk.clip:1: a clip ends by stop, repeat, back-and-forth or hold"},
        FaultCase{"length 1\nevent 2 Late\n", "walk.clip:2: the time 2 s lies past the clip's length of 1 s (line 1)"},
        FaultCase{"frames Image.sprite 0 coin_0\n",
                  "walk.clip:1: a frame rate is above 0 and at most 1000 frames a second, not 0"},
        FaultCase{"event 0 \"Quoted\"\n", "walk.clip:1: the line reads event TIME FUNCTION [ARGUMENT]"},
        FaultCase{"event 0 Say \"open\n", "walk.clip:1: a text in quotes has no closing quote"}));

// At 8 frames a second the four frames start at 0, 0.125, 0.25 and 0.375 s; their names run on
// over two lines.
TEST(MotionClipTest, FramesStepAtTheFrameRateAndTheLengthCoversTheLastFrame) {
    const auto clip = MotionClip::parse("spin.clip", "coins",
                                        "end repeat\nframes Image.sprite 8 from atlas\n"
                                        "coin_0 coin_1\ncoin_2 coin_3\n"
                                        "event 0.25 Clink \"gold\"\n");
    ASSERT_EQ(clip->stepTracks().size(), 1u);
    const auto& track = clip->stepTracks()[0];
    EXPECT_TRUE(track.frames);
    // The name after from is the one kept, not the "coins" passed to parse.
    EXPECT_EQ(track.bundle, "atlas");
    ASSERT_EQ(track.steps.size(), 4u);
    EXPECT_DOUBLE_EQ(track.steps[3].time, 0.375);
    EXPECT_EQ(track.steps[3].value.text, "coin_3");
    EXPECT_DOUBLE_EQ(clip->length(), 0.5) << "the last frame shows for its own 1/8 s";
    EXPECT_EQ(clip->end(), ClipEnd::Repeat);
    ASSERT_EQ(clip->events().size(), 1u);
    // std::get throws if the argument was read as something other than text. The quotes are not
    // part of the value.
    EXPECT_EQ(std::get<std::string>(clip->events()[0].argument), "gold");
}

// The colon ends the object's path, whose slashes stay in it; after the colon, dots split the
// rest.
TEST(MotionClipTest, TargetsNameAPathAComponentAPropertyAndAPart) {
    const auto clip = MotionClip::parse("t.clip", "", "curve Panel/Title:Text.color.a\n0 1\n");
    const auto& t = clip->curves()[0].target;
    EXPECT_EQ(t.path, "Panel/Title");
    EXPECT_EQ(t.component, "Text");
    EXPECT_EQ(t.property, "color");
    EXPECT_EQ(t.part, "a");
}

class GraphFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GraphFaultTest, NamesTheLine) {
    try {
        StateGraph::parse("hero.states", "", GetParam().text);
        FAIL() << "read " << GetParam().text;
    } catch (const LineFormatError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().what);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GraphFaultTest,
    ::testing::Values(
        FaultCase{"number speed\n", "hero.states:0: a state graph needs a state"},
        FaultCase{"state idle\nfrom idle to walk when go\n", "hero.states:2: there is no state walk"},
        FaultCase{"state idle\nstate walk\nfrom idle to walk when go\n", "hero.states:3: there is no parameter go"},
        FaultCase{"number speed\nstate idle\nstate walk\nfrom idle to walk when speed\n",
                  "hero.states:4: the number speed is compared with a value: speed > 0.5"},
        FaultCase{"flag on\nstate idle\nstate walk\nfrom idle to walk when on > 1\n",
                  "hero.states:4: the flag on is tested by its name alone or by not"},
        FaultCase{"state idle\nstate walk\nfrom idle to walk fade 1\n",
                  "hero.states:3: a transition needs a condition (when ...) or an exit point (after ...)"},
        FaultCase{"integer lives 1.5\nstate idle\n", "hero.states:1: an integer starts at a whole number, not 1.5"},
        FaultCase{"state any\n", "hero.states:1: \"any\" is a word of transitions, not a state's name"}));

// States and parameters are known by their place in the text: idle 0, walk 1, jump 2, and speed 0,
// jump 1, grounded 2. A signal and a state may both be called jump.
TEST(StateGraphTest, TransitionsKeepTheirOrderConditionsAndRules) {
    const auto g = StateGraph::parse("hero.states", "",
                                     "number speed 0\nsignal jump\nflag grounded true\n"
                                     "state idle idle.clip\nstate walk walk.clip speed 1.5 end repeat\n"
                                     "state jump jump.clip\nfirst walk\n"
                                     "from idle to walk when speed > 0.1 and grounded fade 0.2 interrupt leaving\n"
                                     "from any to jump when jump\nfrom jump to end after 1\n");
    ASSERT_EQ(g->transitions().size(), 3u);
    EXPECT_EQ(g->firstState(), 1u);
    const auto& t = g->transitions()[0];
    ASSERT_EQ(t.conditions.size(), 2u);
    EXPECT_EQ(t.conditions[0].test, StateGraph::Test::Greater);
    EXPECT_EQ(t.conditions[1].test, StateGraph::Test::Set);
    EXPECT_DOUBLE_EQ(t.fade, 0.2);
    EXPECT_EQ(t.interrupt, StateGraph::Interrupt::Leaving);
    // The words any and end name no entry of states(); reserved values mark them in a transition.
    EXPECT_EQ(g->transitions()[1].from, StateGraph::anyState);
    EXPECT_EQ(g->transitions()[2].to, StateGraph::endState);
    EXPECT_DOUBLE_EQ(*g->transitions()[2].after, 1);
    EXPECT_DOUBLE_EQ(g->states()[1].speed, 1.5);
    // grounded is a flag, and its starting true is stored as the number 1.
    EXPECT_EQ(g->parameters()[2].initial, 1);
}

} // namespace
} // namespace bundle
