/*
 * Tracks held keys across frames, and the presses, releases and text of one frame.
 */
#include "platform/input/KeyboardState.h"

namespace input {

// held_ stays, since a key can be down for many frames.
void KeyboardState::beginFrame() {
    pressed_.reset();
    released_.reset();
    typed_.clear();
}

bool KeyboardState::down(Key key) {
    // Refusing Unknown here keeps it from ever counting as held.
    if (key == Key::Unknown || held(key)) return false;
    held_.set(index(key));
    pressed_.set(index(key));
    return true;
}

bool KeyboardState::up(Key key) {
    if (!held(key)) return false;
    held_.reset(index(key));
    released_.set(index(key));
    return true;
}

std::vector<Key> KeyboardState::releaseAll() {
    std::vector<Key> let;
    for (Key key : allKeys()) {
        // Going through up() also marks each key as released in this frame.
        if (up(key)) let.push_back(key);
    }
    return let;
}

unsigned KeyboardState::heldMods() const {
    unsigned mods = NoMods;
    for (Key key : {Key::LeftShift, Key::RightShift, Key::LeftCtrl, Key::RightCtrl, Key::LeftMeta, Key::RightMeta,
                    Key::LeftAlt, Key::RightAlt}) {
        if (held(key)) mods |= modifierOf(key);
    }
    return mods;
}

} // namespace input
