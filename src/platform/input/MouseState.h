#pragma once
#include <bitset>

#include "platform/engine/Vector2.h"
#include "platform/input/MouseButton.h"

namespace input {

// The mouse in one frame's snapshot: buttons held, pressed and released since the frame began,
// where the pointer is, and how far the wheel turned in this frame.
class MouseState {
public:
    void beginFrame();
    bool down(MouseButton button);
    bool up(MouseButton button);
    void moveTo(engine::Vector2 at) { position_ = at; }
    void turn(engine::Vector2 notches) { wheel_ = wheel_ + notches; }
    // Lets go of every button (the focus went); returns whether the left one was held.
    bool releaseAll();

    bool held(MouseButton b) const { return held_.test(index(b)); }
    bool pressed(MouseButton b) const { return pressed_.test(index(b)); }
    bool released(MouseButton b) const { return released_.test(index(b)); }
    engine::Vector2 position() const { return position_; }
    engine::Vector2 wheel() const { return wheel_; }

private:
    static std::size_t index(MouseButton b) { return static_cast<std::size_t>(b); }

    std::bitset<kMouseButtonCount> held_;
    std::bitset<kMouseButtonCount> pressed_;
    std::bitset<kMouseButtonCount> released_;
    engine::Vector2 position_;
    engine::Vector2 wheel_;
};

} // namespace input
