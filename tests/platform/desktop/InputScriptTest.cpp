#include "platform/desktop/InputScript.h"

#include <gtest/gtest.h>

#include "UiTestBed.h"
#include "platform/desktop/InputReplay.h"
#include "platform/engine/Engine.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/textinput/TextInput.h"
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
        {"5 key", "line 1: key takes a key's name, such as enter or ctrl+a"},
        {"5 key hyper+a", "line 1: 'hyper+a' is no key (backspace, delete,"},
        {"5 key ctrl+", "line 1: 'ctrl+' is no key"},
        {"5 key \"a\"", "line 1: key takes a key's name"},
        {"5 text abc", "line 1: text takes one text in double quotes"},
        {"5 text \"abc", "line 1: a text's closing quote is missing"},
        {"5 text \"a\\qb\"", "line 1: unknown escape \\q in a text"},
        {"5 text \"a\" \"b\"", "line 1: text takes one text in double quotes"},
        {"5 compose \"ni\" x", "line 1: the cursor must be a whole number from 0, not 'x'"},
        {"5 compose \"ni\" -1", "the cursor must be a whole number from 0"},
        {"5 wheel 1", "line 1: wheel takes DX and DY"},
        {"5 wheel up 1", "line 1: DX and DY must be numbers, not 'up 1'"},
        {"5 \"press\" 1 2", "line 1: unknown action 'press'"},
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

TEST(InputScriptTest, KeyTextComposeAndWheelActionsCarryTheirArguments) {
    const InputScript script = InputScript::parse("30 key ctrl+shift+left\n"
                                                  "30 key enter   # a comment after a key\n"
                                                  "31 text \"p@ss #1 \\\"quoted\\\" \\\\ 信息\\n\"  # the # inside the quotes is text\n"
                                                  "32 compose \"nihao\" 2\n"
                                                  "32 compose \"\"\n"
                                                  "33 wheel 0 -1.5\n",
                                                  "keys.txt");
    const auto& a = script.actions();
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].kind, InputAction::Kind::Key);
    EXPECT_EQ(a[0].key.key, ui::Key::Left);
    EXPECT_EQ(a[0].key.mods, static_cast<unsigned>(ui::Ctrl | ui::Shift));
    EXPECT_EQ(a[1].key.key, ui::Key::Enter);
    EXPECT_EQ(a[1].key.mods, static_cast<unsigned>(ui::NoMods));
    EXPECT_EQ(a[2].kind, InputAction::Kind::Text);
    EXPECT_EQ(a[2].text, "p@ss #1 \"quoted\" \\ 信息\n");
    EXPECT_EQ(a[3].kind, InputAction::Kind::Compose);
    EXPECT_EQ(a[3].text, "nihao");
    EXPECT_EQ(a[3].cursor, 2);
    EXPECT_EQ(a[4].text, "");
    EXPECT_EQ(a[4].cursor, -1) << "at the composition's end";
    EXPECT_EQ(a[5].kind, InputAction::Kind::Wheel);
    EXPECT_FLOAT_EQ(a[5].y, -1.5f);
    EXPECT_EQ(InputScript::kindName(a[3].kind), "compose");
}

// Keys, text and the wheel reach the focused field and the object under the pointer.
TEST(InputReplayTest, KeysAndTextGoToTheFocusAndTheWheelToWhatIsUnderThePointer) {
    uitest::UiTestBed bed;
    engine::GameObject* field = bed.engine().createObject("Field", std::make_unique<ui::UiTransform>());
    field->transform()->setParent(bed.canvas()->transform(), false);
    field->addComponent<ui::Image>();
    auto* input = field->addComponent<ui::TextInput>();
    std::vector<std::string> ended;
    input->editEnded().add(ui::UiTextAction([&](const std::string& t) { ended.push_back(t); }));
    // The field is 100 × 100 in the middle of the 1280 × 720 screen.
    desktop::InputReplay replay(InputScript::parse("1 press 640 360\n1 release 640 360\n"
                                                   "2 text \"abcd\"\n2 key backspace\n2 key shift+home\n"
                                                   "3 compose \"zh\" 1\n"
                                                   "4 text \"中\"\n"
                                                   "5 key enter\n",
                                                   "in"));
    auto& keys = ui::KeyboardRouter::of(bed.engine());
    replay.play(2, bed.router(), keys, 720);
    EXPECT_EQ(input->text(), "abc");
    EXPECT_EQ(input->selectedText(), "abc");
    replay.play(3, bed.router(), keys, 720);
    EXPECT_EQ(input->composition(), "zh");
    replay.play(5, bed.router(), keys, 720);
    EXPECT_EQ(input->text(), "中") << "the composition's result took the selection's place";
    EXPECT_EQ(ended, std::vector<std::string>{"中"});

    struct Wheel : ui::UiComponent, ui::WheelReceiver {
        std::vector<engine::Vector2> turns;
        void handleWheel(const ui::PointerEvent& e) override { turns.push_back(e.wheelDelta); }
    };
    auto* wheel = field->addComponent<Wheel>();
    desktop::InputReplay scroll(InputScript::parse("1 move 10 10\n1 wheel 0 1\n2 move 640 360\n2 wheel -1 0.5\n", "in"));
    scroll.play(2, bed.router(), keys, 720);
    ASSERT_EQ(wheel->turns.size(), 1u) << "the first turn was over nothing";
    EXPECT_EQ(wheel->turns[0], (engine::Vector2{-1, 0.5f}));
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
