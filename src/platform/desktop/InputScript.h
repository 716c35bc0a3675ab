#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/events/Keys.h"

namespace desktop {

// An input file that cannot be read or has a line that does not parse ("FILE line N: reason").
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One timed action of an input file.
struct InputAction {
    enum class Kind { Press, Move, Release, Leave, Key, Text, Compose, Wheel };
    long frame = 0;  // the frame before which it happens (frames count from 1)
    Kind kind = Kind::Move;
    float x = 0;     // pixels from the screen's left edge; a wheel's notches to the right
    float y = 0;     // pixels from the screen's top edge (y down, as in a screenshot); a wheel's notches up
    ui::KeyEvent key;      // a key's name and modifiers
    std::string text;      // typed or composed text, UTF-8
    int cursor = -1;       // a composition's cursor in code points (-1: at its end)
    int line = 0;    // where it stands in the file
};

// A replayable sequence of pointer and keyboard actions, one per line:
//
//   # comment; blank lines are ignored
//   FRAME press X Y          the pointer goes down at (X, Y)
//   FRAME move X Y           it moves there (a drag while it is down)
//   FRAME release X Y        it comes up there
//   FRAME leave              it leaves the screen
//   FRAME wheel DX DY        the wheel turns where the pointer is: DY notches up (away), DX right
//   FRAME key NAME           a key is pressed, with modifiers in front: "enter", "ctrl+a", "shift+left"
//   FRAME text "TEXT"        text is typed (committed), as from the keyboard or an input method
//   FRAME compose "TEXT" [C] an input method composes TEXT, its cursor at code point C (default:
//                            the end); compose "" ends the composition
//
// FRAME is a whole number from 1, never smaller than the line before; X and Y are pixels from the
// top-left corner of the screen (the window's drawing area, or the screenshot), y down, and may
// have fractions. TEXT is in double quotes, UTF-8, with \" \\ \n and \t for a quote, a backslash,
// a line break and a tab; a # inside the quotes is part of the text. Every action word is one row
// of a table, which later kinds of action join.
class InputScript {
public:
    static InputScript parse(std::string_view text, const std::string& name);
    static InputScript load(const std::string& path);

    const std::vector<InputAction>& actions() const { return actions_; }
    static std::string_view kindName(InputAction::Kind kind);

private:
    std::vector<InputAction> actions_;
};

} // namespace desktop
