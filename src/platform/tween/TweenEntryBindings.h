#pragma once

namespace lua {
class Binder;
}

namespace tween {

// The tween module's entry class as scripts see it ("Tweens"): value tweens from a getter and a
// setter, sequences, the transform shortcuts and control of all tweens. The UI toolkit adds its
// own shortcuts to it (ClassBinder<Tweens>::reopen).
struct Tweens {};

class TweenEntryBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace tween
