#pragma once
#include <string>

#include "platform/engine/Vector2.h"
#include "platform/input/KeyCode.h"
#include "platform/input/MouseButton.h"
#include "platform/input/PadControls.h"

namespace input {

// One thing a player did, as a front end (a window's events, an input file) hands it to the
// input service. Positions are screen pixels with the origin at the lower-left corner, as the UI
// toolkit has them. Only the fields of its kind mean anything.
struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        Text,
        Compose,
        PointerMove,
        ButtonDown,
        ButtonUp,
        PointerLeave,
        Wheel,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        PadConnect,
        PadDisconnect,
        PadButtonDown,
        PadButtonUp,
        PadAxisMove,
        FocusLost,
        FocusGained,
        Paused,
        Resumed,
    };
    Kind kind = Kind::PointerMove;
    KeyEvent key;                           // KeyDown, KeyUp
    MouseButton button = MouseButton::Left; // ButtonDown, ButtonUp
    engine::Vector2 position;               // pointer and touch kinds
    engine::Vector2 wheel;                  // notches: y above 0 away from the user, x to the right
    int id = 0;                             // a touch's or a pad's number
    PadButton padButton = PadButton::A;
    PadAxis axis = PadAxis::LeftX;
    float value = 0;  // an axis's new value
    std::string text; // Text, Compose (UTF-8); PadConnect: the pad's name
    int cursor = 0;   // Compose: the cursor in code points

    static InputEvent keyDown(KeyEvent key);
    static InputEvent keyUp(Key key);
    static InputEvent typed(std::string utf8);
    static InputEvent composed(std::string utf8, int cursor);
    static InputEvent pointerMove(engine::Vector2 at);
    static InputEvent buttonDown(MouseButton button, engine::Vector2 at);
    static InputEvent buttonUp(MouseButton button, engine::Vector2 at);
    static InputEvent pointerLeave();
    static InputEvent wheelTurn(engine::Vector2 notches);
    static InputEvent touch(Kind kind, int id, engine::Vector2 at = {});
    static InputEvent padConnect(int pad, std::string name);
    static InputEvent padDisconnect(int pad);
    static InputEvent padButtonChange(int pad, PadButton button, bool down);
    static InputEvent padAxisMove(int pad, PadAxis axis, float value);
    static InputEvent of(Kind kind);

    // Whether `position` means a place on the screen (and so turns with the screen's y).
    bool placed() const;
};

} // namespace input
