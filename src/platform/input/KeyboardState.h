#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"

namespace input {

// The keyboard in one frame's snapshot: the keys held now, those that went down and came up since
// the frame began (a key tapped within one frame reads pressed and released, not held), and the
// text typed since then.
class KeyboardState {
public:
    void beginFrame();
    // A key went down; false when it was held already (a repeat).
    bool down(Key key);
    // A key came up; false when it was not held.
    bool up(Key key);
    void type(std::string_view utf8) { typed_ += utf8; }
    // Lets go of every held key (the window lost the focus), and returns them.
    std::vector<Key> releaseAll();

    bool held(Key key) const { return held_.test(index(key)); }
    bool pressed(Key key) const { return pressed_.test(index(key)); }
    bool released(Key key) const { return released_.test(index(key)); }
    bool anyHeld() const { return held_.any(); }
    bool anyPressed() const { return pressed_.any(); }
    const std::string& typed() const { return typed_; }
    // The modifier bits of the modifier keys held now.
    unsigned heldMods() const;

private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }

    std::bitset<kKeyLimit> held_;
    std::bitset<kKeyLimit> pressed_;
    std::bitset<kKeyLimit> released_;
    std::string typed_;
};

} // namespace input
