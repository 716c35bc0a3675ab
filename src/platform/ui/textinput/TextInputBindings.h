#pragma once

namespace lua {
class Binder;
}

namespace ui {

// Binds the text input into the binder's current module (Engine.UI): TextInput, its content
// kinds, mask, selection and listeners.
class TextInputBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace ui
