#pragma once

namespace lua {
class Binder;
}

namespace ui {

// Binds what the canvas draws into the binder's current module (Engine.UI): CanvasScaler, Drawable,
// Image, Text, Outline, UiGroup and ClipArea.
class DrawingBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace ui
