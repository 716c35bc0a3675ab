#pragma once

namespace lua {
class Binder;
}

namespace windows {

// The scripts' view of the drag widget: WidgetForDrag with its script-visible members, and its
// callback kind Vector2Delegate (WidgetForDrag.Vector2Delegate).
class WidgetForDragWrap {
public:
    // Binds the class into the binder's current module; the engine module's UI types must be
    // bound already.
    static void Register(lua::Binder& binder);
    // Registers Vector2Delegate inside the class's table, as a module of the same name.
    static void RegisterDelegates(lua::Binder& binder);
};

} // namespace windows
