#pragma once

namespace lua {
class Binder;
}

namespace ui {

// Binds what the pointer works into the binder's current module (Engine.UI): Control, Button,
// Toggle, RadioGroup and PointerEvent.
class ControlBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace ui
