/*
 * Keeps button state, where a repeated down or up changes nothing and returns false.
 */
#include "platform/input/MouseState.h"

namespace input {

void MouseState::beginFrame() {
    // Held buttons and the pointer's position carry over; only per-frame changes are cleared.
    pressed_.reset();
    released_.reset();
    wheel_ = {};
}

bool MouseState::down(MouseButton b) {
    if (held(b)) return false;
    held_.set(index(b));
    pressed_.set(index(b));
    return true;
}

bool MouseState::up(MouseButton b) {
    if (!held(b)) return false;
    held_.reset(index(b));
    released_.set(index(b));
    return true;
}

bool MouseState::releaseAll() {
    // Read before the loop clears it.
    const bool left = held(MouseButton::Left);
    for (int b = 0; b < kMouseButtonCount; ++b) up(static_cast<MouseButton>(b));
    return left;
}

} // namespace input
