#include "platform/desktop/InputScript.h"

#include <gtest/gtest.h>

#include "UiTestBed.h"
#include "platform/desktop/InputReplay.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardRouter.h"
#include "platform/ui/UiTransform.h"

namespace {

using desktop::InputAction;
using desktop::InputScript;
using desktop::InputScriptError;

TEST(InputScriptTest, ActionsAreReadWithTheirFramesAndTopLeftPositions) {
    const InputScript script = InputScript::parse("# a drag across the screen\n"
                                                  "\n"
                                                  "10 press 100 200\n"
                                                  "  11   move  120.5 200   # half a pixel further\n"
                                                  "11 move 140 -3\n"
                                                  "20 release 140 210\r\n"
                                                  "21 leave\n",
                                                  "drag.txt");
    const auto& a = script.actions();
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].frame, 10);
    EXPECT_EQ(a[0].kind, InputAction::Kind::Press);
    EXPECT_EQ(a[0].line, 3);
    EXPECT_FLOAT_EQ(a[1].x, 120.5f);
    EXPECT_EQ(a[1].kind, InputAction::Kind::Move);
    EXPECT_FLOAT_EQ(a[2].y, -3);
    EXPECT_EQ(a[3].kind, InputAction::Kind::Release);
    EXPECT_EQ(a[4].kind, InputAction::Kind::Leave);
    EXPECT_EQ(InputScript::kindName(a[3].kind), "release");
}

TEST(InputScriptTest, ABadLineIsRefusedWithItsNumberAndReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"x press 1 2", "in.txt line 1: 'x' is no frame number"},
        {"0 press 1 2", "line 1: '0' is no frame number (1 or more)"},
        {"5 press 1 2\n4 move 1 2", "line 2: frame 4 comes before frame 5"},
        {"5", "line 1: an action is missing after the frame"},
        {"5 click 1 2", "line 1: unknown action 'click' (press, move, release, leave, key, text, compose, wheel)"},
        {"5 press 1", "line 1: press takes X and Y"},
        {"5 move 1 2 3", "line 1: move takes X and Y"},
        {"5 leave 1 2", "line 1: leave takes nothing after it"},
        {"\n\n5 press one 2", "line 3: X and Y must be numbers of pixels, not 'one 2'"},
        {"5 press nan 2", "X and Y must be numbers"},
        {"5 press 1e30 2", "X and Y must be numbers"},
    };
    for (const Case& c : cases) {
        try {
            InputScript::parse(c.text, "in.txt");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(InputScript::load("/nonexistent/input.txt"), InputScriptError);
}

// A replay reaches the event system at the frames it names, with y turned upward.
TEST(InputReplayTest, ActionsArePlayedUpToTheFrameWithTheirPositionsFlippedOnce) {
    uitest::UiTestBed bed;
    // A target in the top half of the 1280 × 720 screen only: a press there proves the flip.
    engine::GameObject* target = bed.engine().createObject("Top", std::make_unique<ui::UiTransform>());
    target->transform()->setParent(bed.canvas()->transform(), false);
    static_cast<ui::UiTransform*>(target->transform())->setPlacement({0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    target->addComponent<ui::Image>();
    target->addComponent<uitest::Probe>(bed.events);

    desktop::InputReplay replay(InputScript::parse("3 press 100 100\n3 release 100 100\n5 press 100 600\n6 release 100 600\n", "in"));
    replay.play(2, bed.router(), ui::KeyboardRouter::of(bed.engine()), 720);
    EXPECT_TRUE(bed.events.empty());
    replay.play(3, bed.router(), ui::KeyboardRouter::of(bed.engine()), 720);
    EXPECT_EQ(bed.events, (std::vector<std::string>{"Top:press", "Top:release", "Top:click"}));
    // A frame may be skipped: the next play sends everything due by then. Near the bottom edge
    // of the screen is outside the target.
    bed.events.clear();
    replay.play(10, bed.router(), ui::KeyboardRouter::of(bed.engine()), 720);
    EXPECT_TRUE(bed.events.empty()) << bed.events.front();
    EXPECT_TRUE(replay.finished());
    EXPECT_FLOAT_EQ(bed.router().pointer().position.y, 120) << "720 − 600";
}

} // namespace
