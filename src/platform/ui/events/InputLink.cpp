/*
 * Passes the engine's input on to the pointer and keyboard routers and answers its questions from
 * them. The routers are looked up through the engine on each call, so the link itself keeps no
 * input state.
 */
#include "platform/ui/events/InputLink.h"

#include "platform/engine/Engine.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/events/PointerRouter.h"

namespace ui {

void InputLink::pointerPressed(engine::Vector2 screen) { PointerRouter::of(engine_).press(screen); }
void InputLink::pointerMoved(engine::Vector2 screen) { PointerRouter::of(engine_).move(screen); }
void InputLink::pointerReleased(engine::Vector2 screen) { PointerRouter::of(engine_).release(screen); }
void InputLink::pointerLeft() { PointerRouter::of(engine_).leave(); }
void InputLink::pointerCancelled() { PointerRouter::of(engine_).cancel(); }
void InputLink::wheelTurned(engine::Vector2 notches) { PointerRouter::of(engine_).wheel(notches); }

void InputLink::keyDown(const input::KeyEvent& key) {
    // The event arrives const, so the key is swapped in a copy and the rest of the event goes
    // through unchanged.
    input::KeyEvent k = key;
    // The controls act on the main keys; the keypad's enter ends an edit as the other one does.
    if (k.key == input::Key::KeypadEnter) k.key = input::Key::Enter;
    KeyboardRouter::of(engine_).keyDown(k);
}

void InputLink::textTyped(std::string_view utf8) { KeyboardRouter::of(engine_).text(utf8); }
void InputLink::textComposed(std::string_view utf8, int cursor) { KeyboardRouter::of(engine_).compose(utf8, cursor); }
// Asks the focused object's components anew each time, so the answer follows a change of focus at
// once.
bool InputLink::takesText() const { return KeyboardRouter::of(engine_).wantsText(); }
engine::GameObject* InputLink::objectAt(engine::Vector2 screen) {
    // Only a bare pointer leaves the hit's handle, so it cannot tell the caller later whether the
    // object still exists.
    return PointerRouter::of(engine_).hitTest(screen).object.get();
}
bool InputLink::dragsAt(engine::Vector2 screen) { return PointerRouter::of(engine_).dragsAt(screen); }

} // namespace ui
