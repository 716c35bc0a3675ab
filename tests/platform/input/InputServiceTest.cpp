/*
 * Drives the input service of a real engine with made-up events and checks what a game can read
 * from it and what its listeners and the event system are told. Events are fed into a queue, and
 * the next engine frame turns them into the state of keyboard, mouse, touches and pads. Along the
 * way the service calls its listeners and passes keys, text and one pointer to the RecordingUi,
 * whose list of strings shows their order. Most checks therefore come after a frame() call, and
 * the state carries on from one frame to the next within a test.
 */
#include "platform/input/InputService.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/UiFeed.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using input::InputEvent;
using input::Key;
using Kind = InputEvent::Kind;
using engine::Vector2;

// Records what the event system is handed, as "press 1,2", "key a+2" (the mods), "text hi".
class RecordingUi : public input::UiFeed {
public:
    std::vector<std::string> seen;
    bool text = false;

    void pointerPressed(Vector2 p) override { note("press", p); }
    void pointerMoved(Vector2 p) override { note("move", p); }
    void pointerReleased(Vector2 p) override { note("release", p); }
    void pointerLeft() override { seen.push_back("leave"); }
    void pointerCancelled() override { seen.push_back("cancel"); }
    void wheelTurned(Vector2 n) override { note("wheel", n); }
    void keyDown(const input::KeyEvent& k) override {
        seen.push_back("key " + input::keyName(k.key) + "+" + std::to_string(k.mods) + (k.repeat ? " repeat" : ""));
    }
    void textTyped(std::string_view t) override { seen.push_back("text " + std::string(t)); }
    void textComposed(std::string_view t, int c) override {
        seen.push_back("compose " + std::string(t) + " " + std::to_string(c));
    }
    // A test sets this to act as a text field with the focus, which keeps the back key from the
    // back chain.
    bool takesText() const override { return text; }
    engine::GameObject* objectAt(Vector2) override { return nullptr; }
    bool dragsAt(Vector2) override { return false; }

private:
    // Coordinates are cut to whole numbers, so 1.9 would read as 1.
    void note(const char* what, Vector2 p) {
        seen.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                       std::to_string(static_cast<int>(p.y)));
    }
};

// The order of the members matters: log is there before the engine starts and outlives it, while
// ui, declared last, is destroyed before the engine. The destructor takes the feed away first, or
// the service would be left with a pointer to a destroyed RecordingUi while the engine goes down.
class InputServiceTest : public ::testing::Test {
protected:
    InputServiceTest() { input().setUiFeed(&ui); }
    ~InputServiceTest() override { input().setUiFeed(nullptr); }
    // Finds the service through the engine. The function given to fx installs it, and fx is built
    // before the constructor body makes its first call here.
    input::InputService& input() { return input::InputService::of(fx.engine()); }
    // Feeds the events and runs the frame that handles them.
    void frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& e : events) input().feed(e);
        fx.frame();
    }
    static InputEvent down(Key k, unsigned mods = input::NoMods) { return InputEvent::keyDown({k, mods, false}); }
    static InputEvent up(Key k) { return InputEvent::keyUp(k); }
    static InputEvent touch(Kind kind, int id, float x = 0, float y = 0) { return InputEvent::touch(kind, id, {x, y}); }

    testsupport::LogCapture log;
    testsupport::EngineFixture fx{[](engine::Engine& e) { input::InputService::install(e); }};
    RecordingUi ui;
};

// What each frame of a key's life reads: held, pressed this frame, released this frame. A key
// tapped within one frame reads pressed and released, never held.
TEST_F(InputServiceTest, AKeyReadsHeldPressedAndReleasedByFrame) {
    struct Step {
        std::vector<InputEvent> events;
        bool held, pressed, released;
    };
    // The rows share one service and each goes on from the key state the row before it left, so
    // they cannot be reordered. In the last row the key starts up and goes down, up and down
    // again: it ends held, and both the press and the release still show.
    const Step steps[] = {
        {{}, false, false, false},
        {{down(Key::Left)}, true, true, false},
        {{}, true, false, false},
        {{InputEvent::keyDown({Key::Left, 0, true})}, true, false, false}, // a repeat is no new press
        {{up(Key::Left)}, false, false, true},
        {{}, false, false, false},
        {{down(Key::Left), up(Key::Left)}, false, true, true},
        {{down(Key::Left), up(Key::Left), down(Key::Left)}, true, true, true},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++n));
        // Fed by hand because frame() takes a braced list, not a vector.
        for (const InputEvent& e : s.events) input().feed(e);
        fx.frame();
        EXPECT_EQ(input().keyboard().held(Key::Left), s.held);
        EXPECT_EQ(input().keyboard().pressed(Key::Left), s.pressed);
        EXPECT_EQ(input().keyboard().released(Key::Left), s.released);
        EXPECT_FALSE(input().keyboard().held(Key::Right));
    }
}

// Fed events wait for the next frame; while a frame runs, its snapshot stays what it was when the
// frame started, and the listeners see it whole.
TEST_F(InputServiceTest, TheSnapshotIsTakenAtTheFrameStartAndStaysForTheFrame) {
    input().feed(down(Key::A));
    EXPECT_FALSE(input().keyboard().held(Key::A)) << "not before the frame";
    std::vector<std::string> heard;
    // Runs once for A and once for B. That B already reads held in the call for A shows that the
    // frame's events are all applied before the first listener is called.
    input().keyDownListeners() += input::KeyListener([&](Key k) {
        heard.push_back(input::keyName(k) + " frame " + std::to_string(fx.engine().time().frameCount()) +
                        (input().keyboard().held(Key::B) ? " b held" : ""));
        input().feed(up(Key::A)); // fed while the frame runs: for the next one
    });
    frame({down(Key::B)});
    EXPECT_EQ(heard, (std::vector<std::string>{"a frame 1 b held", "b frame 1 b held"}))
        << "the frame's count, the whole snapshot";
    EXPECT_TRUE(input().keyboard().held(Key::A));
    // The listener ran twice and so queued the release twice; A still simply reads as released.
    frame();
    EXPECT_FALSE(input().keyboard().held(Key::A));
    EXPECT_TRUE(input().keyboard().released(Key::A));
}

TEST_F(InputServiceTest, KeysTextAndTheFirstPointerReachTheUiInOrderWithHeldModifiers) {
    // The events for A carry no modifiers of their own, and the 1 they are recorded with is the
    // held Shift. B brings Alt with its event, and Shift and Alt together make 5.
    frame({down(Key::LeftShift), down(Key::A), InputEvent::keyDown({Key::A, 0, true}), InputEvent::typed("A"),
           InputEvent::composed("ni", 1), down(Key::B, input::Alt)});
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"key leftshift+1", "key a+1", "key a+1 repeat", "text A",
                                                 "compose ni 1", "key b+5"}));
    // Text still being composed is not typed text, so "ni" is missing here.
    EXPECT_EQ(input().keyboard().typed(), "A");
    // Alt came with the event for B while no Alt key went down, so it does not count as held.
    EXPECT_EQ(input().keyboard().heldMods(), static_cast<unsigned>(input::Shift));
    ui.seen.clear();
    // Button events carry a position too, so the mouse ends at (5, 6) although the one move went
    // to (1, 2).
    frame({InputEvent::pointerMove({1, 2}), InputEvent::buttonDown(input::MouseButton::Right, {1, 2}),
           InputEvent::buttonDown(input::MouseButton::Left, {3, 4}), InputEvent::wheelTurn({0, 1}),
           InputEvent::buttonUp(input::MouseButton::Left, {5, 6})});
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"move 1,2", "press 3,4", "wheel 0,1", "release 5,6"}))
        << "the right button is polled only";
    EXPECT_TRUE(input().mouse().held(input::MouseButton::Right));
    EXPECT_TRUE(input().mouse().released(input::MouseButton::Left));
    EXPECT_EQ(input().mouse().position(), (Vector2{5, 6}));
    EXPECT_EQ(input().mouse().wheel(), (Vector2{0, 1}));
    frame();
    EXPECT_EQ(input().mouse().wheel(), (Vector2{0, 0})) << "the wheel of this frame only";
    EXPECT_EQ(input().keyboard().typed(), "");
}

// Each finger's phase frame by frame; only the first finger down drives the event system.
TEST_F(InputServiceTest, FingersGoThroughTheirPhasesAndTheFirstIsThePointer) {
    using input::FingerPhase;
    // Looks the finger up again on each call, since a frame may change it or drop it; find() gives
    // null for a finger that is gone.
    const auto phase = [&](int id) {
        return input().touches().find(id) ? input::fingerPhaseName(input().touches().find(id)->phase) : "gone";
    };
    frame({touch(Kind::TouchDown, 1, 10, 10), touch(Kind::TouchMove, 1, 12, 10)});
    EXPECT_EQ(phase(1), "down") << "down wins over a move in its first frame";
    frame({touch(Kind::TouchDown, 2, 50, 50)});
    EXPECT_EQ(phase(1), "still");
    EXPECT_EQ(phase(2), "down");
    // Finger 1 was at (12, 10), so going to 20 and then 25 adds 8 and 5, a delta of 13. The event
    // system still gets the two moves one by one.
    frame({touch(Kind::TouchMove, 1, 20, 10), touch(Kind::TouchMove, 1, 25, 10), touch(Kind::TouchMove, 2, 60, 60)});
    EXPECT_EQ(phase(1), "moving");
    EXPECT_EQ(input().touches().find(1)->delta, (Vector2{13, 0})) << "the frame's moves add up";
    EXPECT_EQ(input().touches().find(1)->start, (Vector2{10, 10}));
    // Fingers that end can still be read in the frame they end in, though they no longer count as
    // active. The next frame drops them.
    frame({touch(Kind::TouchUp, 1, 25, 10), touch(Kind::TouchCancel, 2)});
    EXPECT_EQ(phase(1), "lifted");
    EXPECT_EQ(phase(2), "cancelled");
    EXPECT_EQ(input().touches().activeCount(), 0);
    frame();
    EXPECT_EQ(phase(1), "gone");
    EXPECT_TRUE(input().touches().touches().empty());
    // The release is followed by a leave, since a lifted finger does not hover over anything.
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"press 10,10", "move 12,10", "move 20,10", "move 25,10",
                                                 "release 25,10", "leave"}))
        << "the second finger never reaches the event system";
}

// Losing the focus lets go of everything held: keys read released (their listeners hear it), the
// buttons too, fingers are cancelled and the event system's press is cancelled, not clicked.
TEST_F(InputServiceTest, LosingTheFocusLetsGoOfKeysButtonsAndFingers) {
    std::vector<std::string> heard;
    // Both listeners write to one list so that their order shows: the key is let go before the
    // loss of the focus is told.
    input().keyUpListeners() += input::KeyListener([&](Key k) { heard.push_back("up " + input::keyName(k)); });
    input().focusListeners() += input::AppStateListener([&](bool on) { heard.push_back(on ? "focus" : "no focus"); });
    frame(
        {down(Key::Right), InputEvent::buttonDown(input::MouseButton::Left, {5, 5}), touch(Kind::TouchDown, 3, 1, 1)});
    ui.seen.clear();
    frame({InputEvent::of(Kind::FocusLost)});
    EXPECT_FALSE(input().focused());
    EXPECT_FALSE(input().keyboard().held(Key::Right));
    EXPECT_TRUE(input().keyboard().released(Key::Right));
    EXPECT_FALSE(input().mouse().held(input::MouseButton::Left));
    EXPECT_EQ(input::fingerPhaseName(input().touches().find(3)->phase), "cancelled");
    // One cancel, although a button and a finger were both down, and no release that could
    // complete a click.
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"up right", "no focus"}));
    frame({InputEvent::of(Kind::FocusLost), InputEvent::of(Kind::FocusGained)});
    EXPECT_TRUE(input().focused());
    EXPECT_EQ(heard.back(), "focus") << "a second loss is no change";
    // The three are "up right", "no focus" and "focus", so the repeated loss called nobody.
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_FALSE(input().keyboard().held(Key::Right)) << "nothing comes back with the focus";
}

// The listeners get true for a pause and false for a resume, and only when the state changes, so
// the second pause in the same frame is silent. Unlike a lost focus, a pause leaves Space held.
TEST_F(InputServiceTest, PauseAndResumeAreHeardOnceEachAndKeepTheKeys) {
    std::vector<bool> heard;
    input().pauseListeners() += input::AppStateListener([&](bool paused) { heard.push_back(paused); });
    frame({down(Key::Space), InputEvent::of(Kind::Paused), InputEvent::of(Kind::Paused)});
    EXPECT_TRUE(input().paused());
    EXPECT_TRUE(input().keyboard().held(Key::Space));
    frame({InputEvent::of(Kind::Resumed)});
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// The back key goes to the askers in order until one takes it, then to the handler; Escape counts
// as it unless switched off, and a field that takes text keeps both.
TEST_F(InputServiceTest, TheBackKeyGoesDownTheChainUntilSomeoneTakesIt) {
    std::vector<std::string> heard;
    bool firstTakes = true;
    // An asker returns true to take the key, which ends the walk, or false to pass it on.
    input().backChain().addAsker([&] {
        heard.push_back("first");
        return firstTakes;
    });
    // The returned value is what removeAsker() needs later to take this asker out again.
    const std::size_t second = input().backChain().addAsker([&] {
        heard.push_back("second");
        return false;
    });
    input().backChain().setHandler(input::BackHandler([&] { heard.push_back("handler"); }));
    frame({down(Key::Back), up(Key::Back)});
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    // The asker holds this variable by reference, so from here it passes the key on and the walk
    // goes on to the second asker and the handler.
    firstTakes = false;
    heard.clear();
    frame({down(Key::Escape)});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "handler"}));
    heard.clear();
    frame({InputEvent::keyDown({Key::Escape, 0, true}), up(Key::Escape)});
    EXPECT_TRUE(heard.empty()) << "a repeat is no second back";
    ui.text = true;
    frame({down(Key::Back), up(Key::Back)});
    EXPECT_TRUE(heard.empty()) << "the field that takes text has it";
    EXPECT_EQ(ui.seen.back(), "key back+0");
    ui.text = false;
    // With the switch off, Escape no longer reaches the chain, while Back still does, as the next
    // press of it shows.
    input().setEscapeIsBack(false);
    frame({down(Key::Escape), up(Key::Escape)});
    EXPECT_TRUE(heard.empty());
    input().backChain().removeAsker(second);
    input().backChain().setHandler({});
    frame({down(Key::Back), up(Key::Back)});
    EXPECT_EQ(heard, (std::vector<std::string>{"first"})) << "unhandled: nothing more happens";
    // Pressed directly, without a key event. The first asker passes and there is no handler left,
    // so the result is false: nobody took it.
    EXPECT_FALSE(input().backChain().press(fx.engine()));
}

// A pad's events count only while it is connected. What comes before the connect is dropped, and
// after the disconnect its button reads as not held, although no button up was ever fed.
TEST_F(InputServiceTest, APadThatIsNotConnectedReadsAsNone) {
    using input::PadAxis;
    using input::PadButton;
    std::vector<std::string> heard;
    input().padConnectListeners() +=
        input::PadConnectListener([&](int id, const std::string& name) { heard.push_back(name + std::to_string(id)); });
    input().padDisconnectListeners() +=
        input::PadDisconnectListener([&](int id) { heard.push_back("gone" + std::to_string(id)); });
    frame({InputEvent::padButtonChange(4, PadButton::A, true), InputEvent::padAxisMove(4, PadAxis::LeftX, 1)});
    EXPECT_FALSE(input().pads().held(4, PadButton::A));
    EXPECT_EQ(input().pads().axis(4, PadAxis::LeftX), 0);
    // The connect has to stand first in the list: events are handled in order, so the button and
    // axis changes after it already find the pad within the same frame.
    frame({InputEvent::padConnect(4, "pad"), InputEvent::padButtonChange(4, PadButton::A, true),
           InputEvent::padAxisMove(4, PadAxis::LeftY, -3), InputEvent::padAxisMove(4, PadAxis::RightTrigger, -0.5f)});
    EXPECT_TRUE(input().pads().held(4, PadButton::A));
    EXPECT_TRUE(input().pads().pressed(4, PadButton::A));
    EXPECT_EQ(input().pads().axis(4, PadAxis::LeftY), -1) << "held to the stick's range";
    EXPECT_EQ(input().pads().axis(4, PadAxis::RightTrigger), 0) << "a trigger does not go below 0";
    frame({InputEvent::padAxisMove(4, PadAxis::LeftY, 0.25f)});
    // The button is still down, but pressed covers just the frame in which it went down.
    EXPECT_FALSE(input().pads().pressed(4, PadButton::A));
    // 0.25 has an exact float value, so a plain comparison is enough.
    EXPECT_EQ(input().pads().axis(4, PadAxis::LeftY), 0.25f);
    // The second disconnect finds no pad, so the listener is called once.
    frame({InputEvent::padDisconnect(4), InputEvent::padDisconnect(4)});
    EXPECT_FALSE(input().pads().find(4));
    EXPECT_FALSE(input().pads().held(4, PadButton::A));
    EXPECT_EQ(heard, (std::vector<std::string>{"pad4", "gone4"}));
}

// The failing listener is added first, so a count of 1 from the other shows that an exception ends
// just the call that threw it. The engine counts one error, and the log line joins the kind of
// listener to the exception's own text.
TEST_F(InputServiceTest, AListenerThatFailsIsReportedAndTheOthersStillHear) {
    int heard = 0;
    input().keyDownListeners() += input::KeyListener([](Key) { throw std::runtime_error("listener broke"); });
    input().keyDownListeners() += input::KeyListener([&](Key) { ++heard; });
    frame({down(Key::Z)});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(fx.engine().errorCount(), 1u);
    EXPECT_EQ(log.count("key down listener: listener broke"), 1u) << "it says what the listener heard";
}

} // namespace
