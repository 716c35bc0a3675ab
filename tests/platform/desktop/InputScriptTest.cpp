/*
 * Parses small input scripts from strings and checks the actions that come out, then feeds parsed
 * scripts through a replay into a running UI and checks what the widgets receive. The parser tests
 * need no engine: they look at each action's frame, line and event, or at the error's text. The
 * replay tests go further, from script to replay to input service to engine frame. Feeding and
 * handling are separate steps, so a frame has to run after a replay has played before its effects
 * can be seen. Script positions count from the top-left corner, while the UI measures y upward.
 */
#include "platform/desktop/InputScript.h"

#include <gtest/gtest.h>

#include "UiTestBed.h"
#include "platform/desktop/InputReplay.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/textinput/TextInput.h"
#include "platform/ui/UiTransform.h"

namespace {

using desktop::InputAction;
using desktop::InputScript;
using desktop::InputScriptError;

using Kind = input::InputEvent::Kind;

// The script mixes in what a hand-written file may hold: a comment line, a blank line, leading and
// repeated spaces, a comment after an action and a CRLF line end. Two actions share frame 11, so
// frames may repeat but not go back.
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
    // An assertion that stops the test, because the checks below index up to the fifth action.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].frame, 10);
    EXPECT_EQ(a[0].event.kind, Kind::ButtonDown);
    // A press that names no button means the left one.
    EXPECT_EQ(a[0].event.button, input::MouseButton::Left);
    EXPECT_EQ(a[0].line, 3);
    EXPECT_FLOAT_EQ(a[1].event.position.x, 120.5f);
    EXPECT_EQ(a[1].event.kind, Kind::PointerMove);
    // A position outside the screen is accepted and kept as written. The parser does not turn y
    // upward either; that is left to the replay, which is given the screen's height.
    EXPECT_FLOAT_EQ(a[2].event.position.y, -3);
    EXPECT_EQ(a[3].event.kind, Kind::ButtonUp);
    EXPECT_EQ(a[4].event.kind, Kind::PointerLeave);
}

// Each script holds one mistake, placed so that the expected line number differs from 1 where
// counting matters. Some mistakes exist only through earlier lines, which shows that the parser
// tracks held keys, fingers that are down and connected pads while it reads.
TEST(InputScriptTest, ABadLineIsRefusedWithItsNumberAndReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    // An expected message may be just a part of the real one. Some entries leave out the file name
    // or line number, and those ending in a comma stop inside a list of valid names, so adding a
    // name later in such a list does not break the case.
    const Case cases[] = {
        {"x press 1 2", "in.txt line 1: 'x' is no frame number"},
        {"0 press 1 2", "line 1: '0' is no frame number (1 or more)"},
        {"5 press 1 2\n4 move 1 2", "line 2: frame 4 comes before frame 5"},
        {"5", "line 1: an action is missing after the frame"},
        {"5 click 1 2",
         "line 1: unknown action 'click' (press, move, release, leave, key, text, compose, wheel, keydown,"},
        {"5 press 1", "line 1: press takes X and Y, and a button's name if not left"},
        {"5 move 1 2 3", "line 1: move takes X and Y"},
        {"5 leave 1 2", "line 1: leave takes nothing after it"},
        {"\n\n5 press one 2", "line 3: X and Y must be numbers of pixels, not 'one'"},
        {"5 press nan 2", "X and Y must be numbers"},
        {"5 press 1e30 2", "X and Y must be numbers"},
        {"5 press 1 2 side", "line 1: 'side' is no mouse button (left, right, middle)"},
        {"5 key", "line 1: key takes a key's name, such as enter or ctrl+a"},
        {"5 key hyper+a", "line 1: 'hyper+a' is no key (a-z, 0-9, f1-f12,"},
        {"5 key ctrl+", "line 1: 'ctrl+' is no key"},
        {"5 key \"a\"", "line 1: key takes a key's name"},
        {"5 keydown lefty", "line 1: 'lefty' is no key"},
        {"5 keyup left", "line 1: 'left' is not held (keydown it first)"},
        {"5 keydown left\n6 keydown left", "line 2: 'left' is held already, since line 1"},
        {"5 keydown a\n6 key a", "line 2: 'a' is held since line 1: key presses a key that is up"},
        {"5 text abc", "line 1: text takes one text in double quotes"},
        {"5 text \"abc", "line 1: a text's closing quote is missing"},
        {"5 text \"a\\qb\"", "line 1: unknown escape \\q in a text"},
        {"5 text \"a\" \"b\"", "line 1: text takes one text in double quotes"},
        {"5 compose \"ni\" x", "line 1: the cursor must be a whole number from 0, not 'x'"},
        {"5 compose \"ni\" -1", "the cursor must be a whole number from 0"},
        {"5 wheel 1", "line 1: wheel takes DX and DY"},
        {"5 wheel up 1", "line 1: DX and DY must be numbers, not 'up 1'"},
        {"5 \"press\" 1 2", "line 1: unknown action 'press'"},
        {"5 touchdown 1 2", "line 1: touchdown takes a finger's ID, X and Y"},
        {"5 touchdown -1 2 3", "line 1: a finger's ID must be a whole number from 0, not '-1'"},
        {"5 touchmove 3 1 2", "line 1: finger 3 is not down (touchdown it first)"},
        {"5 touchdown 3 1 2\n6 touchdown 3 1 2", "line 2: finger 3 is down already"},
        {"5 touchdown 3 1 2\n6 touchup 3 1 2\n7 touchcancel 3", "line 3: finger 3 is not down"},
        {"5 paddown 1 a", "line 1: pad 1 is not connected (padconnect it first)"},
        {"5 padconnect 1\n6 paddown 1 triangle", "line 2: 'triangle' is no pad button (a, b, x, y, select,"},
        {"5 padconnect 1\n6 padaxis 1 leftz 0.5", "line 2: 'leftz' is no pad axis (leftx, lefty,"},
        {"5 padconnect 1\n6 padaxis 1 leftx 2", "line 2: a stick's axis goes from -1 to 1, not 2"},
        {"5 padconnect 1\n6 padaxis 1 lefttrigger -0.5", "line 2: a trigger goes from 0 to 1, not -0.5"},
        {"5 padconnect 1\n6 padconnect 1", "line 2: pad 1 is connected already"},
        {"5 padconnect 1 Pad", "line 1: padconnect takes a pad's ID and, if wanted, its name in double quotes"},
        {"5 focus away", "line 1: focus takes lost or gained"},
        {"5 pause now", "line 1: pause takes nothing after it"},
    };
    for (const Case& c : cases) {
        try {
            // Parsing has to throw here; the next line is reached only when the script was
            // accepted, and it records a failure without ending the loop, so the other cases still
            // run.
            InputScript::parse(c.text, "in.txt");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const InputScriptError& e) {
            // Searches for the expected part anywhere in the message and prints the whole message
            // when it is missing.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A file that cannot be read is reported with the same exception type as a bad line, so a
    // caller needs only one handler.
    EXPECT_THROW(InputScript::load("/nonexistent/input.txt"), InputScriptError);
}

TEST(InputScriptTest, KeyTextComposeAndWheelActionsCarryTheirArguments) {
    const InputScript script = InputScript::parse(
        "30 key ctrl+shift+left\n"
        "30 key enter   # a comment after a key\n"
        "31 text \"p@ss #1 \\\"quoted\\\" \\\\ 信息\\n\"  # the # inside the quotes is text\n"
        "32 compose \"nihao\" 2\n"
        "32 compose \"\"\n"
        "33 wheel 0 -1.5\n",
        "keys.txt");
    const auto& a = script.actions();
    // Six script lines give eight actions: the two key lines give two each, and the text, the two
    // compositions and the wheel turn give one each. The indexes below follow from this.
    ASSERT_EQ(a.size(), 8u) << "a key is a press and a release";
    EXPECT_EQ(a[0].event.kind, Kind::KeyDown);
    EXPECT_EQ(a[0].event.key.key, ui::Key::Left);
    // Modifiers are combined as bits in one value, so ctrl+shift+left is a single key event
    // carrying both flags, not three key presses.
    EXPECT_EQ(a[0].event.key.mods, static_cast<unsigned>(ui::Ctrl | ui::Shift));
    EXPECT_EQ(a[1].event.kind, Kind::KeyUp);
    EXPECT_EQ(a[1].event.key.key, ui::Key::Left);
    EXPECT_EQ(a[1].frame, 30) << "in the same frame";
    EXPECT_EQ(a[2].event.key.key, ui::Key::Enter);
    EXPECT_EQ(a[2].event.key.mods, static_cast<unsigned>(ui::NoMods));
    EXPECT_EQ(a[4].event.kind, Kind::Text);
    // The # inside the quotes stays in the text, while the one after the closing quote starts a
    // comment; the three kinds of escape are replaced by the characters they stand for.
    EXPECT_EQ(a[4].event.text, "p@ss #1 \"quoted\" \\ 信息\n");
    EXPECT_EQ(a[5].event.kind, Kind::Compose);
    EXPECT_EQ(a[5].event.text, "nihao");
    EXPECT_EQ(a[5].event.cursor, 2);
    EXPECT_EQ(a[6].event.text, "");
    // A composition without a number gets -1. A script cannot write that value itself, since a
    // cursor below 0 is refused, so -1 is free to mean that none was given.
    EXPECT_EQ(a[6].event.cursor, -1) << "at the composition's end";
    EXPECT_EQ(a[7].event.kind, Kind::Wheel);
    EXPECT_FLOAT_EQ(a[7].event.wheel.y, -1.5f);
}

// The actions that replay what the snapshot holds over frames: held keys, other buttons, fingers,
// pads, focus and pause.
TEST(InputScriptTest, HeldKeysButtonsFingersPadsFocusAndPauseAreRead) {
    // The order respects the parser's state rules: keyup follows its keydown, and finger 2 may go
    // down again once it was lifted. A key may still be held when the script ends, as keypad7 is.
    // Mouse buttons are not tracked in this way: the middle button is released without having been
    // pressed.
    const InputScript script = InputScript::parse("1 keydown leftshift\n"
                                                  "1 keydown keypad7\n"
                                                  "2 keyup leftshift\n"
                                                  "3 press 10 20 right\n"
                                                  "3 release 10 20 middle\n"
                                                  "4 touchdown 2 5 6\n"
                                                  "5 touchmove 2 7 8\n"
                                                  "6 touchup 2 9 10\n"
                                                  "6 touchdown 2 1 1\n"
                                                  "7 touchcancel 2\n"
                                                  "8 padconnect 0 \"Pad One\"\n"
                                                  "8 paddown 0 leftbumper\n"
                                                  "9 padaxis 0 lefty -0.25\n"
                                                  "9 padup 0 leftbumper\n"
                                                  "10 paddisconnect 0\n"
                                                  "11 focus lost\n"
                                                  "11 focus gained\n"
                                                  "12 pause\n"
                                                  "12 resume\n",
                                                  "all.txt");
    const auto& a = script.actions();
    // One kind for each of the 19 script lines, in the same order; unlike key, none of these
    // actions expands into two.
    const Kind kinds[] = {Kind::KeyDown, Kind::KeyDown, Kind::KeyUp, Kind::ButtonDown, Kind::ButtonUp,
                          Kind::TouchDown, Kind::TouchMove, Kind::TouchUp, Kind::TouchDown, Kind::TouchCancel,
                          Kind::PadConnect, Kind::PadButtonDown, Kind::PadAxisMove, Kind::PadButtonUp,
                          Kind::PadDisconnect,
                          Kind::FocusLost, Kind::FocusGained, Kind::Paused, Kind::Resumed};
    // The loop below reads both lists with one index, so their lengths have to agree before it
    // starts.
    ASSERT_EQ(a.size(), std::size(kinds));
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].event.kind, kinds[i]) << "line " << a[i].line;
    EXPECT_EQ(a[1].event.key.key, ui::Key::Keypad7);
    EXPECT_EQ(a[3].event.button, input::MouseButton::Right);
    EXPECT_EQ(a[4].event.button, input::MouseButton::Middle);
    EXPECT_EQ(a[6].event.id, 2);
    EXPECT_EQ(a[6].event.position, (engine::Vector2{7, 8}));
    EXPECT_EQ(a[10].event.text, "Pad One");
    EXPECT_EQ(a[11].event.padButton, input::PadButton::LeftBumper);
    EXPECT_EQ(a[12].event.axis, input::PadAxis::LeftY);
    EXPECT_FLOAT_EQ(a[12].event.value, -0.25f);
}

// Feeds a replay's actions up to `frame` and runs the frame that handles them.
void play(desktop::InputReplay& replay, long frame, uitest::UiTestBed& bed) {
    // 720 is the height of the test screen, which the replay needs to turn a y counted from the
    // top into one counted from the bottom: 600 becomes 720 − 600 = 120.
    replay.play(frame, input::InputService::of(bed.engine()), 720);
    // The input service holds what was fed until the next frame starts, so without this call no
    // widget would have reacted when the helper returns.
    bed.fx.frame();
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
    // One call sends the actions of frames 1 and 2 together, and they are handled in order within
    // a single engine frame. The press gives the field the focus, the text makes abcd, backspace
    // leaves abc, and shift+home selects back to the start.
    play(replay, 2, bed);
    EXPECT_EQ(input->text(), "abc");
    EXPECT_EQ(input->selectedText(), "abc");
    play(replay, 3, bed);
    // The text being composed is kept apart from the field's text until a text action delivers the
    // result.
    EXPECT_EQ(input->composition(), "zh");
    // Sends frame 4 and frame 5 at once: the composed result first, then enter, which ends the
    // edit with the finished text.
    play(replay, 5, bed);
    EXPECT_EQ(input->text(), "中") << "the composition's result took the selection's place";
    EXPECT_EQ(ended, std::vector<std::string>{"中"});

    // Records each wheel turn that reaches the object it sits on, so the test can tell both
    // whether a turn arrived and with which values.
    struct Wheel : ui::UiComponent, ui::WheelReceiver {
        std::vector<engine::Vector2> turns;
        void handleWheel(const ui::PointerEvent& e) override { turns.push_back(e.wheelDelta); }
    };
    auto* wheel = field->addComponent<Wheel>();
    // A second replay starts again at frame 1. The frame numbers are compared with the number
    // passed to play, not with how many frames the engine has run.
    desktop::InputReplay scroll(
        InputScript::parse("1 move 10 10\n1 wheel 0 1\n2 move 640 360\n2 wheel -1 0.5\n", "in"));
    // Both moves and both turns are handled in one frame, yet each turn goes to what lay under the
    // pointer at its place in the order. The field covers x 590 to 690 and y 310 to 410, so (10,
    // 10) misses it.
    play(scroll, 2, bed);
    ASSERT_EQ(wheel->turns.size(), 1u) << "the first turn was over nothing";
    // The wheel's values arrive with the signs the script gave them; only positions are turned
    // over.
    EXPECT_EQ(wheel->turns[0], (engine::Vector2{-1, 0.5f}));
}

// A replay reaches the event system at the start of the frames it names, with y turned upward.
TEST(InputReplayTest, ActionsArePlayedUpToTheFrameWithTheirPositionsFlippedOnce) {
    uitest::UiTestBed bed;
    // A target in the top half of the 1280 × 720 screen only: a press there proves the flip.
    engine::GameObject* target = bed.engine().createObject("Top", std::make_unique<ui::UiTransform>());
    target->transform()->setParent(bed.canvas()->transform(), false);
    // The anchors stretch the target over the full width and from half the height to the top,
    // which is y 360 to 720 measured upward. A press 100 from the top lands at 620, inside;
    // without the flip it would land at 100 and miss.
    static_cast<ui::UiTransform*>(target->transform())->setPlacement({0, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    target->addComponent<ui::Image>();
    target->addComponent<uitest::Probe>(bed.events);

    desktop::InputReplay replay(
        InputScript::parse("3 press 100 100\n3 release 100 100\n5 press 100 600\n6 release 100 600\n", "in"));
    play(replay, 2, bed);
    EXPECT_TRUE(bed.events.empty());
    // Calls the replay directly instead of the helper, to look at the moment between feeding the
    // actions and running the frame that handles them.
    replay.play(3, input::InputService::of(bed.engine()), 720);
    EXPECT_TRUE(bed.events.empty()) << "fed, and handled when the next frame starts";
    bed.fx.frame();
    // A press and a release fed for the same frame are still told apart and make a full click.
    EXPECT_EQ(bed.events, (std::vector<std::string>{"Top:press", "Top:release", "Top:click"}));
    // A frame may be skipped: the next play sends everything due by then. Near the bottom edge
    // of the screen is outside the target.
    bed.events.clear();
    // Frames 5 and 6 have no call of their own; playing up to 10 sends both. At y 120 they fall
    // below the target, which starts at 360.
    play(replay, 10, bed);
    // The first event is read only when the check fails, and then the list is not empty.
    EXPECT_TRUE(bed.events.empty()) << bed.events.front();
    EXPECT_TRUE(replay.finished());
    // The pointer stays where the last action put it. Flipping twice would give 600 again, so this
    // also shows that the flip happens exactly once.
    EXPECT_FLOAT_EQ(bed.router().pointer().position.y, 120) << "720 − 600";
}

} // namespace
