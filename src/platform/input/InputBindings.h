#pragma once

namespace lua {
class Binder;
}

namespace input {

// Binds the engine's input into the binder's current module (the engine module): KeyTable,
// Keyboard, Mouse, Touches and Touch, Gestures and Gesture, Gamepads, BackKey and AppEvents.
class InputBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace input
