#pragma once

namespace lua {
class Binder;
}

namespace windows {

// The scripts' view of GameObjectUtil: a static library of its script-visible functions.
class GameObjectUtilWrap {
public:
    // Binds it into the binder's current module; the engine module (transforms, UI types) and the
    // tween module's Sequence must be bound already.
    static void Register(lua::Binder& binder);
};

} // namespace windows
