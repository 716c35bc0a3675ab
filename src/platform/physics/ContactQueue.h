#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"
#include "platform/physics/Contact.h"

namespace physics {

class HitShape;

// The contacts the simulation reported during a step (or while shapes went away), kept until the
// step is over and then handed to the colliders' listeners in the order they came. A collider
// pair counts once however many of their shapes touch (a capsule's three, a chain's edges): it
// begins when the first pair of shapes touches and ends when the last one lets go.
class ContactQueue {
public:
    void begin(HitShape& a, HitShape& b, bool sensor, engine::Vector2 point, engine::Vector2 normal, float speed);
    void end(HitShape& a, HitShape& b, bool sensor, engine::Vector2 point);
    // Hands every note to the listeners of both colliders. Notes that listeners cause (a collider
    // destroyed in a listener ends its contacts) are handed over too, up to a bound of rounds.
    void deliver();
    bool empty() const { return notes_.empty(); }

private:
    struct Note {
        bool begins = false;
        bool sensor = false;
        engine::Ref<HitShape> a;
        engine::Ref<HitShape> b;
        engine::Vector2 point;
        engine::Vector2 normal; // from a towards b
        float speed = 0;
    };
    static std::pair<std::uint64_t, std::uint64_t> keyOf(const HitShape& a, const HitShape& b);
    static void handOver(const Note& note);

    std::map<std::pair<std::uint64_t, std::uint64_t>, int> touching_;
    std::vector<Note> notes_;
};

} // namespace physics
