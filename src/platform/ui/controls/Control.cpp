/*
 * Turns pointer events, selection and the ability to accept input into one state, and shows that
 * state on the target drawable. Events only change flags and then call refreshState, which derives
 * the state afresh and calls show when it differs or when an instant redraw is asked for. A tint
 * fade is started by show and carried on by update, which also picks up changes that came without
 * an event.
 */
#include "platform/ui/controls/Control.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/UiGroup.h"

namespace ui {

namespace {
// Alpha is scaled as well: (0.78, 0.78, 0.78, 0.5) times 0.5 gives (0.39, 0.39, 0.39, 0.25).
engine::Color times(engine::Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
} // namespace

// ---- settings ----

void Control::setInteractable(bool on) {
    interactable_ = on;
    refreshState(false);
}

bool Control::acceptsInput() const {
    return interactable_ && enabledAndActive() && UiGroup::allowsInput(*gameObject());
}

void Control::setTransition(Transition t) {
    // Must run before the switch: the new transition sets only its own effect, so a tint or state
    // sprite left by the old one would stay.
    clearLook();
    transition_ = t;
    refreshState(true);
}

void Control::setTarget(Drawable* target) {
    // Resets the old target while target_ still points to it; afterwards it would keep its last
    // tint or sprite.
    clearLook();
    target_ = target;
    refreshState(true);
}

void Control::setColors(const StateColors& colors) {
    colors_ = colors;
    refreshState(true);
}

void Control::setSprites(StateSprites sprites) {
    sprites_ = std::move(sprites);
    refreshState(true);
}

void Control::setSelected(bool on) {
    const bool was = std::exchange(selected_, on);
    refreshState(false);
    if (was != on) selectionChanged(on);
}

// ---- life ----

void Control::onCreate() {
    // A target set before creation wins over the path. A path that finds nothing leaves the
    // control without a target, and its state is then tracked but not drawn.
    if (target_) return;
    const engine::Transform* holder = targetPath_.empty() ? transform() : transform()->find(targetPath_);
    if (holder) target_ = holder->gameObject()->getComponent<Drawable>();
}

void Control::onActivate() {
    UiComponent::onActivate();
    refreshState(true);
}

void Control::onDeactivate() {
    // Forgets the pointer, so that the control does not come back highlighted or pressed. shown_
    // keeps its old value, which is harmless because onActivate redraws instantly whatever it
    // holds.
    inside_ = false;
    down_ = false;
    clearLook();
    UiComponent::onDeactivate();
}

void Control::update() {
    refreshState(false);
    // Also true when no fade runs, as both values are then 0, which keeps the division below from
    // dividing by zero.
    if (fadeElapsed_ >= fadeLength_) return;
    fadeElapsed_ = std::min(fadeLength_, fadeElapsed_ + gameObject()->engine().time().unscaledDeltaTime());
    const float t = static_cast<float>(fadeElapsed_ / fadeLength_);
    applyTint(tintFrom_ + (tintTo_ - tintFrom_) * t);
}

// ---- pointer ----

void Control::handlePress(const PointerEvent&) {
    // A press on a disabled control is not remembered, whereas a release is taken in any state, so
    // down_ cannot stick when the control is disabled while held.
    if (!acceptsInput()) return;
    down_ = true;
    refreshState(false);
}

void Control::handleRelease(const PointerEvent&) {
    down_ = false;
    refreshState(false);
}

void Control::handleHoverEnter(const PointerEvent&) {
    inside_ = true;
    refreshState(false);
}

void Control::handleHoverLeave(const PointerEvent&) {
    inside_ = false;
    refreshState(false);
}

// ---- showing the state ----

Control::State Control::currentState() const {
    if (!acceptsInput()) return State::Disabled;
    // Leaving while held ends the pressed look but keeps down_, so coming back before the release
    // shows Pressed again.
    if (down_ && inside_) return State::Pressed;
    if (inside_) return State::Highlighted;
    if (selected_) return State::Selected;
    return State::Normal;
}

void Control::refreshState(bool instant) {
    const State now = currentState();
    // An instant refresh redraws even an unchanged state, since the colours, sprites or target
    // behind it may be new.
    if (now != shown_ || instant) show(now, instant);
}

void Control::show(State state, bool instant) {
    // Recorded before the switch, so state() is right even with Transition::None or no target.
    shown_ = state;
    switch (transition_) {
    case Transition::None: return;
    case Transition::Tint: {
        // Indexed by State, so the order must match the enum; the sprite array below relies on
        // this too.
        const engine::Color colours[] = {colors_.normal, colors_.highlighted, colors_.pressed, colors_.selected,
                                         colors_.disabled};
        const engine::Color to = times(colours[static_cast<int>(state)], colors_.multiplier);
        if (instant || colors_.fadeSeconds <= 0 || !target_) {
            fadeElapsed_ = fadeLength_ = 0;
            applyTint(to);
        } else {
            // Starts from the tint on screen, so a fade cut short by another state goes on without
            // a jump.
            tintFrom_ = target_->stateTint();
            tintTo_ = to;
            fadeElapsed_ = 0;
            fadeLength_ = colors_.fadeSeconds;
        }
        return;
    }
    case Transition::Sprites: {
        auto* image = dynamic_cast<Image*>(target_.get());
        if (!image) return;
        const std::shared_ptr<bundle::Sprite> sprites[] = {nullptr, sprites_.highlighted, sprites_.pressed,
                                                           sprites_.selected, sprites_.disabled};
        image->setStateSprite(sprites[static_cast<int>(state)]);
        return;
    }
    }
}

void Control::clearLook() {
    fadeElapsed_ = fadeLength_ = 0;
    applyTint({1, 1, 1, 1});
    if (auto* image = dynamic_cast<Image*>(target_.get())) image->setStateSprite(nullptr);
}

void Control::applyTint(engine::Color tint) {
    if (Drawable* d = target_.get()) d->setStateTint(tint);
}

} // namespace ui
