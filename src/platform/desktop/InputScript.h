#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace desktop {

// An input file that cannot be read or has a line that does not parse ("FILE line N: reason").
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One timed event of an input file.
struct InputAction {
    long frame = 0; // the frame at whose start it is handled (frames count from 1)
    int line = 0;   // where it stands in the file
    // Its positions are pixels from the screen's top-left corner, y down, as in a screenshot: the
    // replay turns them upward with the screen's height at that frame.
    input::InputEvent event;
};

// A replayable sequence of the player's actions, one per line:
//
//   # comment; blank lines are ignored
//   FRAME press X Y [BUTTON]   a mouse button (left unless named: left, right, middle) goes down at (X, Y)
//   FRAME move X Y             the pointer moves there (a drag while the left button is down)
//   FRAME release X Y [BUTTON] the button comes up there
//   FRAME leave                the pointer leaves the screen
//   FRAME wheel DX DY          the wheel turns where the pointer is: DY notches up (away), DX right
//   FRAME key NAME             a key is pressed and let go, with modifiers in front: "enter", "ctrl+a"
//   FRAME keydown NAME         a key goes down and stays held over the frames until its keyup
//   FRAME keyup NAME
//   FRAME text "TEXT"          text is typed (committed), as from the keyboard or an input method
//   FRAME compose "TEXT" [C]   an input method composes TEXT, its cursor at code point C (default:
//                              the end); compose "" ends the composition
//   FRAME touchdown ID X Y     finger ID goes down; touchmove ID X Y, touchup ID X Y, touchcancel ID
//   FRAME padconnect ID ["NAME"]  gamepad ID is plugged in; paddisconnect ID
//   FRAME paddown ID BUTTON    a pad's button goes down; padup ID BUTTON; padaxis ID AXIS VALUE
//   FRAME focus lost|gained    the window loses or regains the focus
//   FRAME pause, FRAME resume  the application is paused (minimised) and resumed
//
// FRAME is a whole number from 1, never smaller than the line before; X and Y are pixels from the
// top-left corner of the screen (the window's drawing area, or the screenshot), y down, and may
// have fractions. TEXT is in double quotes, UTF-8, with \" \\ \n and \t for a quote, a backslash,
// a line break and a tab; a # inside the quotes is part of the text. Names of keys, buttons and
// axes are those of the input layer's tables. A finger, a key or a pad is used only while it is
// down, held or connected. Every action word is one row of a table, which later kinds join.
class InputScript {
public:
    static InputScript parse(std::string_view text, const std::string& name);
    static InputScript load(const std::string& path);

    // Reads the lines of one file one at a time, keeping what is held (keys, fingers, pads) and the
    // last frame between them: for input that is written while it plays (a game's test).
    class Reader {
    public:
        explicit Reader(std::string name);
        ~Reader();
        Reader(Reader&&) noexcept;
        Reader& operator=(Reader&&) noexcept;
        // The actions of one line (none for a blank line or a comment); `number` is its line number
        // for messages. Throws InputScriptError as parse does.
        std::vector<InputAction> read(const std::string& line, int number);

    private:
        struct State;
        std::string name_;
        std::unique_ptr<State> state_;
    };

    const std::vector<InputAction>& actions() const { return actions_; }
    // The action words, as the file writes them, for messages.
    static std::string actionWords();

private:
    std::vector<InputAction> actions_;
};

} // namespace desktop
