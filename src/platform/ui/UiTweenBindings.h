#pragma once

namespace lua {
class Binder;
}

namespace ui {

// Adds the toolkit's shortcuts to the tween module's entry class (Tween.Tweens): AnchorPosTo,
// ColorTo and FadeTo. The tween bindings must be registered first.
class UiTweenBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace ui
