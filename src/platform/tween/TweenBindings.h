#pragma once

namespace lua {
class Binder;
}

namespace tween {

// Binds the tween library into the binder's current module (the tween module): the entry class
// Tweens (value tweens from a getter and a setter, sequences, shortcuts, and control of all
// tweens), Tween, Tweener, Sequence, and the enumerations LoopType, Ease, PathType, PathMode and
// RotateMode, and the module's callback kinds (TweenCallback, Core.Getter_T, Core.Setter_T).
class TweenBindings {
public:
    static void Register(lua::Binder& binder);
    // The tween module's name as scripts see it.
    static constexpr const char* ModuleName = "Tween";
};

} // namespace tween
