#pragma once

namespace lua {
class Binder;
}

namespace ui {

// Binds the controls that slide and scroll into the binder's current module (Engine.UI): Slider,
// ScrollTrack and ScrollView.
class ScrollingBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace ui
