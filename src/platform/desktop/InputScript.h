#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// An input file that cannot be read or has a line that does not parse ("FILE line N: reason").
class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One timed action of an input file.
struct InputAction {
    enum class Kind { Press, Move, Release, Leave };
    long frame = 0;  // the frame before which it happens (frames count from 1)
    Kind kind = Kind::Move;
    float x = 0;     // pixels from the screen's left edge
    float y = 0;     // pixels from the screen's top edge (y down, as in a screenshot)
    int line = 0;    // where it stands in the file
};

// A replayable sequence of pointer actions, one per line:
//
//   # comment; blank lines are ignored
//   FRAME press X Y      the pointer goes down at (X, Y)
//   FRAME move X Y       it moves there (a drag while it is down)
//   FRAME release X Y    it comes up there
//   FRAME leave          it leaves the screen
//
// FRAME is a whole number from 1, never smaller than the line before; X and Y are pixels from the
// top-left corner of the screen (the window's drawing area, or the screenshot), y down, and may
// have fractions. Every action word is one row of a table, which later kinds of action join.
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
