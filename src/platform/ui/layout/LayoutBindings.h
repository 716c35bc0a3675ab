#pragma once

namespace lua {
class Binder;
}

namespace ui {

// Binds the layouts into the binder's current module (Engine.UI): ChildLayout, LineLayout,
// TileLayout, FitToContent, LayoutHints and the layout pass.
class LayoutBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace ui
