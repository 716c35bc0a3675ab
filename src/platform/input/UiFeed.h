#pragma once
#include <string_view>

#include "platform/engine/GameObject.h"
#include "platform/engine/Vector2.h"
#include "platform/input/KeyCode.h"

namespace input {

// What the input service hands the UI toolkit's event system, and asks of it. The toolkit, a
// layer above, registers one with the service (InputService::setUiFeed); without one the
// snapshot, the listeners and the gestures still work, over nothing that can be hit.
class UiFeed {
public:
    // The pointer that drives the event system: the left mouse button, or the first finger.
    virtual void pointerPressed(engine::Vector2 screen) = 0;
    virtual void pointerMoved(engine::Vector2 screen) = 0;
    virtual void pointerReleased(engine::Vector2 screen) = 0;
    virtual void pointerLeft() = 0;
    // The press in progress ends without a click, a drag or a drop (a gesture took it, the focus went).
    virtual void pointerCancelled() = 0;
    virtual void wheelTurned(engine::Vector2 notches) = 0;
    // Keys (repeats included), committed text and an input method's composition, for the focus.
    virtual void keyDown(const KeyEvent& key) = 0;
    virtual void textTyped(std::string_view utf8) = 0;
    virtual void textComposed(std::string_view utf8, int cursor) = 0;
    // Whether the focus takes text now: the back key then goes to it, not to the back chain.
    virtual bool takesText() const = 0;
    // The topmost object under a screen point, and whether a press there would drag something.
    virtual engine::GameObject* objectAt(engine::Vector2 screen) = 0;
    virtual bool dragsAt(engine::Vector2 screen) = 0;

protected:
    ~UiFeed() = default;
};

} // namespace input
