/*
 * Builds input events, one factory for each form of event, so that a caller fills just the fields
 * its kind uses and the others keep their defaults. The factories start from of(), which sets the
 * kind alone; placed() then tells which kinds carry a screen position.
 */
#include "platform/input/InputEvent.h"

namespace input {

InputEvent InputEvent::of(Kind kind) {
    InputEvent e;
    e.kind = kind;
    return e;
}

InputEvent InputEvent::keyDown(KeyEvent key) {
    InputEvent e = of(Kind::KeyDown);
    e.key = key;
    return e;
}

// Only the key itself is set; the other fields of the KeyEvent keep their defaults, as a release
// has no use for them.
InputEvent InputEvent::keyUp(Key key) {
    InputEvent e = of(Kind::KeyUp);
    e.key.key = key;
    return e;
}

InputEvent InputEvent::typed(std::string utf8) {
    InputEvent e = of(Kind::Text);
    e.text = std::move(utf8);
    return e;
}

InputEvent InputEvent::composed(std::string utf8, int cursor) {
    InputEvent e = of(Kind::Compose);
    e.text = std::move(utf8);
    e.cursor = cursor;
    return e;
}

InputEvent InputEvent::pointerMove(engine::Vector2 at) {
    InputEvent e = of(Kind::PointerMove);
    e.position = at;
    return e;
}

InputEvent InputEvent::buttonDown(MouseButton button, engine::Vector2 at) {
    InputEvent e = of(Kind::ButtonDown);
    e.button = button;
    e.position = at;
    return e;
}

InputEvent InputEvent::buttonUp(MouseButton button, engine::Vector2 at) {
    InputEvent e = of(Kind::ButtonUp);
    e.button = button;
    e.position = at;
    return e;
}

InputEvent InputEvent::pointerLeave() { return of(Kind::PointerLeave); }

InputEvent InputEvent::wheelTurn(engine::Vector2 notches) {
    InputEvent e = of(Kind::Wheel);
    e.wheel = notches;
    return e;
}

// The caller picks the kind, which should be one of the four touch kinds, as it is not checked
// here.
InputEvent InputEvent::touch(Kind kind, int id, engine::Vector2 at) {
    InputEvent e = of(kind);
    e.id = id;
    e.position = at;
    return e;
}

InputEvent InputEvent::padConnect(int pad, std::string name) {
    InputEvent e = of(Kind::PadConnect);
    e.id = pad;
    e.text = std::move(name);
    return e;
}

InputEvent InputEvent::padDisconnect(int pad) {
    InputEvent e = of(Kind::PadDisconnect);
    e.id = pad;
    return e;
}

// The bool becomes the kind, so the event has no separate pressed field to read.
InputEvent InputEvent::padButtonChange(int pad, PadButton button, bool down) {
    InputEvent e = of(down ? Kind::PadButtonDown : Kind::PadButtonUp);
    e.id = pad;
    e.padButton = button;
    return e;
}

InputEvent InputEvent::padAxisMove(int pad, PadAxis axis, float value) {
    InputEvent e = of(Kind::PadAxisMove);
    e.id = pad;
    e.axis = axis;
    e.value = value;
    return e;
}

bool InputEvent::placed() const {
    switch (kind) {
    case Kind::PointerMove:
    case Kind::ButtonDown:
    case Kind::ButtonUp:
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp: return true;
    // TouchCancel lands here although touch() stores a position for it: that may be just the
    // default, and the service uses the finger's last known place instead. A wheel turn has its
    // notches in a field of their own.
    default: return false;
    }
}

} // namespace input
