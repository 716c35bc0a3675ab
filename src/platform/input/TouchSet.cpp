/*
 * Applies finger events to a list that readers see as one frame's snapshot. Each frame starts with
 * beginFrame, which drops ended fingers and resets the rest. Events then look fingers up through
 * live, which skips ended ones, while find returns those too. A lift and a repeated down both go
 * through move.
 */
#include "platform/input/TouchSet.h"

#include <algorithm>

namespace input {

void TouchSet::beginFrame() {
    std::erase_if(touches_, [](const Touch& t) { return !t.active(); });
    for (Touch& t : touches_) {
        // Without this reset, a finger that gets no event would keep last frame's phase and delta.
        t.phase = FingerPhase::Still;
        t.delta = {};
    }
}

Touch* TouchSet::live(int id) {
    for (Touch& t : touches_) {
        if (t.id == id && t.active()) return &t;
    }
    return nullptr;
}

const Touch* TouchSet::find(int id) const {
    for (const Touch& t : touches_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void TouchSet::down(int id, engine::Vector2 at, double now) {
    if (live(id)) {
        move(id, at);
        return;
    }
    // A finger that ended earlier in this frame under the same number makes way for the new one.
    std::erase_if(touches_, [&](const Touch& t) { return t.id == id; });
    Touch t;
    t.id = id;
    t.position = at;
    t.start = at;
    t.phase = FingerPhase::Down;
    t.downAt = now;
    touches_.push_back(t);
}

bool TouchSet::move(int id, engine::Vector2 at) {
    Touch* t = live(id);
    if (!t) return false;
    // Sums the moves of a frame: x going 10, 14, 11 gives delta 4, then 1.
    t->delta = t->delta + (at - t->position);
    t->position = at;
    // A finger that went down this frame reads down even if it moved at once.
    if (t->phase != FingerPhase::Down) t->phase = FingerPhase::Moving;
    return true;
}

bool TouchSet::lift(int id, engine::Vector2 at) {
    if (!move(id, at)) return false;
    // move leaves the finger active, so live finds it again here; the last stretch is in delta
    // before the phase ends it.
    live(id)->phase = FingerPhase::Lifted;
    return true;
}

bool TouchSet::cancel(int id) {
    Touch* t = live(id);
    if (!t) return false;
    t->phase = FingerPhase::Cancelled;
    return true;
}

std::vector<int> TouchSet::cancelAll() {
    std::vector<int> ids;
    for (Touch& t : touches_) {
        if (!t.active()) continue;
        t.phase = FingerPhase::Cancelled;
        ids.push_back(t.id);
    }
    return ids;
}

int TouchSet::activeCount() const {
    return static_cast<int>(std::count_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.active(); }));
}

} // namespace input
