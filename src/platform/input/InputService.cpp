/*
 * Turns a queue of raw input events into a per-frame snapshot, then tells the UI, listeners and
 * gestures about it. feed() only queues; the frame hook runs beginFrame(), which applies the
 * events to the keyboard, mouse, touches and pads while collecting deferred steps, runs those
 * steps and at last updates the gestures. Handlers thus see the frame's complete input, not a
 * half-applied one. uiContact_ names the contact whose press the UI currently has, and
 * pointerFinger_ the finger that acts as its pointer; together they keep the UI to one pointer at
 * a time.
 */
#include "platform/input/InputService.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/input/UiFeed.h"

namespace input {

using Kind = InputEvent::Kind;

InputService& InputService::install(engine::Engine& engine) { return engine.services().emplace<InputService>(engine); }

InputService& InputService::of(engine::Engine& engine) { return engine.services().get<InputService>(); }

InputService::InputService(engine::Engine& engine) : engine_(engine) {
    // At the frame's start: after the work other threads queued, before every handler, task and
    // beat of the frame.
    hook_ = engine_.addFrameHook(engine::FrameStage::Start, [this] { beginFrame(); });
}

// The hook's lambda holds this, so it must not stay with the engine after the service is gone.
InputService::~InputService() { engine_.removeFrameHook(hook_); }

// Watchers see the event at once, at feeding time and before it is applied. They must run before
// the move, which leaves the event's text unspecified.
void InputService::feed(InputEvent event) {
    for (const auto& [id, watcher] : watchers_) watcher(event);
    queue_.push_back(std::move(event));
}

// Ids count up and are not reused after a removal, so an old id cannot remove a newer watcher.
std::size_t InputService::watchFeed(FeedWatcher watcher) {
    watchers_.emplace_back(nextWatcher_, std::move(watcher));
    return nextWatcher_++;
}

void InputService::unwatchFeed(std::size_t id) {
    std::erase_if(watchers_, [id](const auto& w) { return w.first == id; });
}

// Runs over a copy of the parts, so a listener may add or remove listeners while being called; the
// change counts from the next tell.
template <class D, class... A>
void InputService::tell(const D& listeners, std::string_view context, A... args) {
    // Each listener on its own: an error in one is reported, with what it listened to, and the
    // others still run.
    const std::vector<typename D::Part> parts = listeners.parts();
    for (const auto& part : parts) engine_.guard(context, [&] { D::call(part, args...); });
}

// ---- a frame ----

void InputService::beginFrame() {
    // The devices drop what lasted one frame before new events come in; done after apply, this
    // would wipe the presses just recorded.
    keyboard_.beginFrame();
    mouse_.beginFrame();
    touches_.beginFrame();
    pads_.beginFrame();
    mouseLifted_ = mouseCancelled_ = false;
    // Events fed while this frame's run out wait for the next one.
    std::vector<InputEvent> events;
    // The swap leaves queue_ empty, so an event fed from a listener cannot change the vector being
    // looped over.
    events.swap(queue_);
    steps_.clear();
    for (const InputEvent& e : events) apply(e);
    // The snapshot is whole: now it may be read by whatever the events reach.
    std::vector<std::function<void()>> steps;
    steps.swap(steps_);
    for (auto& step : steps) step();
    const engine::Screen& screen = engine_.screen();
    // Pixels per gesture unit: a 1080 by 1920 screen gives 1080 / 720 = 1.5, so the default slop
    // of 16 units is 24 pixels. The lower bound of 1 keeps the scale above zero when the screen
    // has no size.
    const float shorter = static_cast<float>(std::max(1, std::min(screen.width(), screen.height())));
    gestures_.update(contacts(), engine_.time().unscaledTime(), shorter / 720.0f);
}

std::vector<Contact> InputService::contacts() const {
    std::vector<Contact> out;
    for (const Touch& t : touches_.touches()) {
        out.push_back(
            {t.id, t.start, t.position, t.downAt, t.phase == FingerPhase::Lifted, t.phase == FingerPhase::Cancelled});
    }
    // After a lift or a cancel the button is no longer held, so the flags keep the contact in the
    // list for that one frame, letting the gestures see how it ended. A click pressed and lifted
    // within one frame still shows up once, as lifted.
    if (mouse_.held(MouseButton::Left) || mouseLifted_ || mouseCancelled_) {
        out.push_back({kMouseContact, mouseStart_, mouse_.position(), mouseDownAt_, mouseLifted_, mouseCancelled_});
    }
    return out;
}

void InputService::apply(const InputEvent& e) {
    switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp: return applyKey(e);
    case Kind::Text:
        keyboard_.type(e.text);
        return later([this, text = e.text] {
            if (ui_) ui_->textTyped(text);
        });
    case Kind::Compose:
        return later([this, text = e.text, cursor = e.cursor] {
            if (ui_) ui_->textComposed(text, cursor);
        });
    case Kind::PointerMove:
        mouse_.moveTo(e.position);
        // The test on uiContact_ runs with the step, after the whole batch is applied. While a
        // finger has the UI's press, mouse moves change the snapshot but do not reach the UI.
        return later([this, at = e.position] {
            if (ui_ && (!uiContact_ || *uiContact_ == kMouseContact)) ui_->pointerMoved(at);
        });
    case Kind::ButtonDown:
    case Kind::ButtonUp: return applyButton(e);
    case Kind::PointerLeave:
        return later([this] {
            if (ui_ && !pointerFinger_) ui_->pointerLeft();
        });
    case Kind::Wheel:
        mouse_.turn(e.wheel);
        return later([this, notches = e.wheel] {
            if (ui_) ui_->wheelTurned(notches);
        });
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
    case Kind::TouchCancel: return applyTouch(e);
    case Kind::PadConnect:
    case Kind::PadDisconnect:
    case Kind::PadButtonDown:
    case Kind::PadButtonUp:
    case Kind::PadAxisMove: return applyPad(e);
    case Kind::FocusLost:
    case Kind::FocusGained: {
        const bool gained = e.kind == Kind::FocusGained;
        // A repeated focus event does nothing. On a loss, loseFocus() queues its releases and
        // cancels first, so key up listeners run before the focus listeners.
        if (gained == focused_) return;
        focused_ = gained;
        if (!gained) loseFocus();
        return later([this, gained] {
            engine_.setFocus(gained);
            tell(focusListeners_, "focus listener: ", gained);
        });
    }
    case Kind::Paused:
    case Kind::Resumed: {
        const bool pausing = e.kind == Kind::Paused;
        if (pausing == paused_) return;
        paused_ = pausing;
        return later([this, pausing] {
            engine_.setPaused(pausing);
            tell(pauseListeners_, "pause listener: ", pausing);
        });
    }
    }
}

// ---- keys ----

void InputService::applyKey(const InputEvent& e) {
    const Key key = e.key.key;
    if (e.kind == Kind::KeyUp) {
        if (keyboard_.up(key)) later([this, key] { tell(keyUp_, "key up listener: ", key); });
        return;
    }
    // Fresh means a real new press: the keyboard did not have the key down and the event is not
    // marked as a repeat. Key down listeners and the back chain hear only fresh presses, while the
    // UI gets repeats too, marked as such, so that a held key can go on acting in a text field.
    const bool fresh = keyboard_.down(key) && !e.key.repeat;
    KeyEvent k = e.key;
    // Joins the modifiers the event brought with those the keyboard knows to be held, as a front
    // end may send only some of them.
    k.mods |= keyboard_.heldMods();
    k.repeat = e.key.repeat || !fresh;
    const bool back = fresh && (key == Key::Back || (key == Key::Escape && escapeIsBack_));
    later([this, k, fresh, back] {
        if (fresh) tell(keyDown_, "key down listener: ", k.key);
        // A field that takes text keeps the back key (Escape ends its edit) from the back chain.
        if (back && !(ui_ && ui_->takesText())) back_.press(engine_);
        if (ui_) ui_->keyDown(k);
    });
}

// ---- the mouse and the fingers ----

void InputService::pressUi(int contact, engine::Vector2 at) {
    // The first contact to press keeps the UI until endUi() or claim() frees it; presses by others
    // are dropped, not queued.
    if (uiContact_) return;
    uiContact_ = contact;
    later([this, at] {
        if (ui_) ui_->pointerPressed(at);
    });
}

// Only the contact that has the press can end it. It is freed at once, while the UI hears of it in
// a later step, so another press in the same batch can take over and its step still comes after
// this release.
void InputService::endUi(int contact, engine::Vector2 at, bool cancelled) {
    if (uiContact_ != contact) return;
    uiContact_.reset();
    later([this, at, cancelled] {
        if (!ui_) return;
        if (cancelled) {
            ui_->pointerCancelled();
        } else {
            ui_->pointerReleased(at);
        }
    });
}

void InputService::applyButton(const InputEvent& e) {
    mouse_.moveTo(e.position);
    const bool left = e.button == MouseButton::Left;
    if (e.kind == Kind::ButtonDown) {
        // Each button updates the mouse, but only a new press of the left one becomes a contact
        // for the UI and the gestures.
        if (!mouse_.down(e.button) || !left) return;
        mouseStart_ = e.position;
        mouseDownAt_ = engine_.time().unscaledTime();
        mouseLifted_ = false;
        if (!pointerFinger_) pressUi(kMouseContact, e.position);
        return;
    }
    if (!mouse_.up(e.button) || !left) return;
    mouseLifted_ = true;
    endUi(kMouseContact, e.position, false);
}

void InputService::applyTouch(const InputEvent& e) {
    const int id = e.id;
    switch (e.kind) {
    case Kind::TouchDown:
        touches_.down(id, e.position, engine_.time().unscaledTime());
        // The first finger is the event system's pointer while it is down.
        if (!pointerFinger_ && !uiContact_) {
            // Kept apart from uiContact_ because a gesture's claim() frees only that one. While
            // this finger stays down, a second finger or the mouse therefore cannot start a UI
            // press.
            pointerFinger_ = id;
            pressUi(id, e.position);
        }
        return;
    case Kind::TouchMove:
        if (!touches_.move(id, e.position)) return;
        if (uiContact_ == id) {
            later([this, at = e.position] {
                if (ui_) ui_->pointerMoved(at);
            });
        }
        return;
    case Kind::TouchUp:
    case Kind::TouchCancel: {
        const bool cancelled = e.kind == Kind::TouchCancel;
        if (!(cancelled ? touches_.cancel(id) : touches_.lift(id, e.position))) return;
        // The ended touch stays in the set for this frame, so find() still has it. Its stored
        // position is used because a cancel event need not carry one.
        const engine::Vector2 at = touches_.find(id)->position;
        endUi(id, at, cancelled);
        if (pointerFinger_ == id) {
            pointerFinger_.reset();
            // Queued after the release or cancel from endUi(), so the UI ends the press before the
            // pointer leaves. A finger, unlike a mouse, does not hover once it is up.
            later([this] {
                if (ui_) ui_->pointerLeft();
            });
        }
        return;
    }
    default: return;
    }
}

// ---- gamepads ----

void InputService::applyPad(const InputEvent& e) {
    // Connecting and disconnecting tell listeners, and only when the pad set reports a change.
    // Buttons and axes just update the snapshot, with no step queued.
    switch (e.kind) {
    case Kind::PadConnect:
        if (pads_.connect(e.id, e.text))
            later([this, id = e.id, name = e.text] { tell(padConnect_, "pad connect listener: ", id, name); });
        return;
    case Kind::PadDisconnect:
        if (pads_.disconnect(e.id)) later([this, id = e.id] { tell(padDisconnect_, "pad disconnect listener: ", id); });
        return;
    case Kind::PadButtonDown:
    case Kind::PadButtonUp: return pads_.button(e.id, e.padButton, e.kind == Kind::PadButtonDown);
    case Kind::PadAxisMove: return pads_.axis(e.id, e.axis, e.value);
    default: return;
    }
}

// ---- focus ----

void InputService::loseFocus() {
    // Nothing stays held that the player let go of while the window had no focus.
    for (Key key : keyboard_.releaseAll()) later([this, key] { tell(keyUp_, "key up listener: ", key); });
    // The mouse is marked cancelled, not lifted, and the UI press is cancelled too, so losing the
    // window's focus does not count as a click or a tap.
    if (mouse_.releaseAll()) {
        mouseCancelled_ = true;
        endUi(kMouseContact, mouse_.position(), true);
    }
    for (int id : touches_.cancelAll()) {
        endUi(id, touches_.find(id)->position, true);
        if (pointerFinger_ == id) pointerFinger_.reset();
    }
}

// Drops a target from the listener lists, the gestures and the back handler, so that none of them
// calls it afterwards. The handler is edited as a copy and set again only if a part was removed.
void InputService::forgetTarget(const void* target) {
    keyDown_.removeTarget(target);
    keyUp_.removeTarget(target);
    padConnect_.removeTarget(target);
    padDisconnect_.removeTarget(target);
    focusListeners_.removeTarget(target);
    pauseListeners_.removeTarget(target);
    gestures_.removeTarget(target);
    BackHandler handler = back_.handler();
    if (handler.removeTarget(target) > 0) back_.setHandler(std::move(handler));
}

// ---- what the gestures ask ----

engine::GameObject* InputService::objectAt(engine::Vector2 screen) { return ui_ ? ui_->objectAt(screen) : nullptr; }

// Without a UI nothing drags, so no pan, pinch or rotate is held back.
bool InputService::dragsAt(engine::Vector2 screen) { return ui_ && ui_->dragsAt(screen); }

// Gestures run after the frame's steps, so the UI is told directly here and not through later().
// Clearing uiContact_ makes the contact's coming lift pass endUi() without effect: the UI gets a
// cancel and no release, hence no click on what lay under the gesture.
void InputService::claim(int contact) {
    if (uiContact_ != contact) return;
    uiContact_.reset();
    if (ui_) engine_.guard([&] { ui_->pointerCancelled(); });
}

void InputService::deliver(const GestureListener& listener, const Gesture& gesture) {
    tell(listener, "gesture listener: ", gesture);
}

} // namespace input
