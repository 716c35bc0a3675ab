#pragma once
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "platform/input/PadControls.h"

namespace input {

// One connected gamepad in a frame's snapshot.
struct Pad {
    int id = 0;
    std::string name;
    std::bitset<kPadButtonCount> held;
    std::bitset<kPadButtonCount> pressed;
    std::bitset<kPadButtonCount> released;
    std::array<float, kPadAxisCount> axes{};
};

// The connected gamepads, in the order they came. A pad that is not connected reads as none:
// nothing held, every axis 0.
class PadSet {
public:
    void beginFrame();
    // False when a pad of that number is connected already (its name is taken anew).
    bool connect(int id, std::string name);
    // False when no pad of that number is connected.
    bool disconnect(int id);
    void button(int id, PadButton button, bool down);
    void axis(int id, PadAxis axis, float value);

    const std::vector<Pad>& pads() const { return pads_; }
    const Pad* find(int id) const;
    bool held(int id, PadButton b) const;
    bool pressed(int id, PadButton b) const;
    bool released(int id, PadButton b) const;
    float axis(int id, PadAxis a) const;

private:
    Pad* live(int id);

    std::vector<Pad> pads_;
};

} // namespace input
