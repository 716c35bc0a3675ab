/*
 * Keeps a snapshot of the connected gamepads from button and axis events. beginFrame clears only
 * the press and release edges, so it must run before a frame's events; held buttons and axis
 * values carry over until an event changes them. Events for an id that is not connected are
 * dropped.
 */
#include "platform/input/PadSet.h"

#include <algorithm>
#include <cmath>

namespace input {

void PadSet::beginFrame() {
    for (Pad& p : pads_) {
        p.pressed.reset();
        p.released.reset();
    }
}

Pad* PadSet::live(int id) {
    for (Pad& p : pads_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

const Pad* PadSet::find(int id) const {
    for (const Pad& p : pads_) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

bool PadSet::connect(int id, std::string name) {
    if (Pad* p = live(id)) {
        p->name = std::move(name);
        return false;
    }
    Pad p;
    p.id = id;
    p.name = std::move(name);
    // Growing or erasing may move the pads, so a pointer from find must not be kept across connect
    // or disconnect.
    pads_.push_back(std::move(p));
    return true;
}

bool PadSet::disconnect(int id) {
    return std::erase_if(pads_, [&](const Pad& p) { return p.id == id; }) > 0;
}

void PadSet::button(int id, PadButton b, bool down) {
    Pad* p = live(id);
    if (!p) return;
    const auto i = static_cast<std::size_t>(b);
    // A repeated state makes no edge. Down then up in one frame leaves both edges set and held
    // false.
    if (down == p->held.test(i)) return;
    p->held.set(i, down);
    (down ? p->pressed : p->released).set(i);
}

void PadSet::axis(int id, PadAxis a, float value) {
    Pad* p = live(id);
    if (!p) return;
    const float lo = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger ? 0.0f : -1.0f;
    // clamp would let NaN through, so non-finite values become 0. A trigger at -0.4 gives 0,
    // another axis keeps -0.4.
    p->axes[static_cast<std::size_t>(a)] = std::isfinite(value) ? std::clamp(value, lo, 1.0f) : 0.0f;
}

bool PadSet::held(int id, PadButton b) const {
    const Pad* p = find(id);
    return p && p->held.test(static_cast<std::size_t>(b));
}

bool PadSet::pressed(int id, PadButton b) const {
    const Pad* p = find(id);
    return p && p->pressed.test(static_cast<std::size_t>(b));
}

bool PadSet::released(int id, PadButton b) const {
    const Pad* p = find(id);
    return p && p->released.test(static_cast<std::size_t>(b));
}

float PadSet::axis(int id, PadAxis a) const {
    const Pad* p = find(id);
    return p ? p->axes[static_cast<std::size_t>(a)] : 0.0f;
}

} // namespace input
