#pragma once

namespace lua {
class Binder;
}

namespace windows {

// The scripts' view of the pulsing widget: WidgetDoScale with ShowAnim and updateInfo.
class WidgetDoScaleWrap {
public:
    // Binds the class into the binder's current module; the engine module's UI types must be
    // bound already.
    static void Register(lua::Binder& binder);
};

} // namespace windows
