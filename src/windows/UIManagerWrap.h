#pragma once

namespace lua {
class Binder;
}

namespace windows {

// The scripts' view of the window manager: UIManager with CreateWindow, pass and its canvas.
class UIManagerWrap {
public:
    // Binds the class into the binder's current module; ScriptComponent must be bound already.
    static void Register(lua::Binder& binder);
};

} // namespace windows
