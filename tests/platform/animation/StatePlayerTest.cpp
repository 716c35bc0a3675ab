// State players on an engine driven frame by frame, their clips in a bundle of their own: which
// transitions may cut into a running fade by its interrupt rule, and exit points in passes.
#include "platform/animation/StatePlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/ClipRunner.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/StateGraph.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace animation {
namespace {

// Each state's clip holds x at its own value.
std::string still(int x) {
    // Two keys of the same value one second apart: x never changes, yet the clip has a length, so
    // a pass takes one second. A blend of two such clips shows their weights in x.
    return "end repeat\ncurve Transform.localPosition.x\n0 " + std::to_string(x) + "\n1 " + std::to_string(x) + "\n";
}

class StatePlayerTest : public ::testing::Test {
protected:
    testsupport::EngineFixture fx{[](engine::Engine& e) {
        // Both services are in the engine before the player below is added and before load asks
        // for the registry.
        bundle::BundleRegistry::install(e);
        ClipRunner::install(e);
    }};
    engine::GameObject* object = fx.engine().createObject("Hero");
    StatePlayer* player = object->addComponent<StatePlayer>();
    std::shared_ptr<bundle::AssetBundle> opened;
    std::vector<std::string> entered;

    // Runs before the members are destroyed, so the engine and its registry still exist when the
    // bundle unloads. A test that never called load has nothing to unload.
    ~StatePlayerTest() override {
        if (opened) opened->unload(true);
    }
    // Packs the three clips and the graph into a bundle in memory, registers it and hands the
    // player its graph. The graph names clips without their ending, as in "state a a". Call it
    // once, before setting any signal or flag, because those must be known to the graph.
    void load(const std::string& graph) {
        bundle::BundleWriter writer("moves");
        writer.add("a.clip", still(0));
        writer.add("b.clip", still(10));
        writer.add("c.clip", still(20));
        writer.add("g.states", graph);
        opened = bundle::BundleRegistry::of(fx.engine())->add(bundle::AssetBundle::loadFromMemory(writer.toBytes()));
        player->setGraph(opened->loadAsset<bundle::StateGraph>("g.states"));
        player->entered().add(ClipAction([this](std::string s) { entered.push_back(s); }));
    }
    float x() const { return object->transform()->localPosition().x; }
    void step() { fx.engine().step(0.1); }
};

struct InterruptCase {
    // Put into the graph text as it stands, after the word "interrupt".
    const char* rule;
    const char* signal;   // raised halfway through the fade from a to b
    // "c" means the signal's transition cut in; "b" means the fade went on, since the state being
    // entered is already the current one while it fades.
    const char* midState; // the state right after
};

class InterruptTest : public StatePlayerTest, public ::testing::WithParamInterface<InterruptCase> {};

// The frame that takes the transition is the start of the fade, so five steps of 0.1 bring it to
// 0.5 of its 1 s: half of a's 0 and half of b's 10 is 5. The signal raised then has one frame to
// act.
TEST_P(InterruptTest, OnlyTheTransitionsTheRuleLetsInCutIn) {
    const InterruptCase c = GetParam();
    load(std::string("signal go\nsignal fromB\nsignal fromA\nstate a a\nstate b b\nstate c c\n"
                     "from a to b when go fade 1 interrupt ") +
         c.rule + "\nfrom b to c when fromB\nfrom a to c when fromA\n");
    step(); // enters a
    player->signal("go");
    step(); // a to b, fading over 1 s
    for (int i = 0; i < 5; ++i) step();
    ASSERT_TRUE(player->inTransition());
    EXPECT_NEAR(x(), 5, 1e-4) << "halfway";
    player->signal(c.signal);
    step();
    EXPECT_EQ(player->stateName(), c.midState) << c.rule << " with " << c.signal;
}

// "entering" lets in transitions out of b, the state being faded to, and "leaving" those out of a,
// the state being left. Each rule is tried with both signals, so a rule that lets in too much
// fails as well.
INSTANTIATE_TEST_SUITE_P(Rules, InterruptTest,
                         ::testing::Values(InterruptCase{"none", "fromB", "b"}, InterruptCase{"none", "fromA", "b"},
                                           InterruptCase{"entering", "fromB", "c"},
                                           InterruptCase{"entering", "fromA", "b"},
                                           InterruptCase{"leaving", "fromA", "c"},
                                           InterruptCase{"leaving", "fromB", "b"}, InterruptCase{"both", "fromA", "c"},
                                           InterruptCase{"both", "fromB", "c"}));

// The fade has no interrupt clause, so the transition from b has to wait although its flag is
// already set. A flag stays set, so it is still true after the 0.5 s are over, and c follows
// within the five steps.
TEST_F(StatePlayerTest, AWaitingTransitionIsTakenOnceTheFadeIsOver) {
    load("signal go\nflag on\nstate a a\nstate b b\nstate c c\nfrom a to b when go fade 0.5\nfrom b to c when on\n");
    step();
    player->signal("go");
    step();
    player->setFlag("on", true);
    step();
    EXPECT_EQ(player->stateName(), "b") << "no interrupt while it fades";
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(player->stateName(), "c");
    EXPECT_EQ(entered, (std::vector<std::string>{"a", "b", "c"}));
}

// The clip lasts one second, so "after 1.5" means 1.5 s in the state: fifteen steps of 0.1 after
// the one that enters it. The clip repeats, and passes go on adding up over its end. Without a
// fade x is at b's 10 in the same frame.
TEST_F(StatePlayerTest, AnExitPointCountsPassesOfTheStatesClip) {
    load("state a a\nstate b b\nfrom a to b after 1.5\n");
    step(); // enters a, at 0
    for (int i = 0; i < 14; ++i) step();
    EXPECT_EQ(player->stateName(), "a") << "1.4 passes";
    step();
    EXPECT_EQ(player->stateName(), "b") << "1.5 passes";
    EXPECT_FLOAT_EQ(x(), 10);
}

// In turn: a name the graph lacks, a fraction for an integer, a signal set as a flag, and a flag
// raised as a signal. A refused write changes nothing, so "lives" still has its starting 3
// afterwards.
TEST_F(StatePlayerTest, ParametersRefuseNamesAndKindsTheGraphHasNot) {
    load("integer lives 3\nflag on\nsignal go\nstate a a\n");
    EXPECT_THROW(player->setNumber("speed", 1), std::invalid_argument);
    EXPECT_THROW(player->setNumber("lives", 1.5), std::invalid_argument);
    EXPECT_THROW(player->setFlag("go", true), std::invalid_argument);
    EXPECT_THROW(player->signal("on"), std::invalid_argument);
    EXPECT_DOUBLE_EQ(player->number("lives"), 3);
    player->setNumber("lives", 2);
    EXPECT_DOUBLE_EQ(player->number("lives"), 2);
}

} // namespace
} // namespace animation
