/*
 * Turns the simulation's reports about pairs of shapes into notes about pairs of colliders, and
 * hands those to listeners later. A count per pair decides which reports become notes: the first
 * begin and the last end. Delivery tells both colliders of each note, each from its own point of
 * view.
 */
#include "platform/physics/ContactQueue.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/HitShape.h"
#include "platform/physics/ContactWatcher.h"

namespace physics {

namespace {

// Rounds of notes caused by listeners handed over after a step; what is left waits for the next.
constexpr int kMostRounds = 8;

using Event = ContactWatcher::Event;

// The listeners that hear a collider: on its object, and on its body's object when that is
// another one.
void tell(HitShape& own, Event event, const Contact& contact) {
    engine::GameObject* object = own.gameObject();
    engine::GameObject* bodyObject = own.body() ? own.body()->gameObject() : nullptr;
    // The body's object becomes null when it is the collider's own, so its listeners do not hear
    // the same contact twice.
    for (engine::GameObject* at : {object, bodyObject == object ? nullptr : bodyObject}) {
        if (!at || !at->alive()) continue;
        for (ContactWatcher* listener : at->getComponents<ContactWatcher>()) {
            if (listener->enabledAndActive()) listener->deliver(event, contact);
        }
        // A listener may have destroyed the collider, and then the body's object is not told.
        if (!own.alive()) return;
    }
}

} // namespace

// Ordering the two numbers makes the key independent of which collider comes first: 7 and 3 give
// (3, 7), as do 3 and 7.
std::pair<std::uint64_t, std::uint64_t> ContactQueue::keyOf(const HitShape& a, const HitShape& b) {
    return std::minmax(a.sequence(), b.sequence());
}

void ContactQueue::begin(HitShape& a, HitShape& b, bool sensor, engine::Vector2 point, engine::Vector2 normal,
                         float speed) {
    if (++touching_[keyOf(a, b)] != 1) return;
    notes_.push_back({true, sensor, &a, &b, point, normal, speed});
}

void ContactQueue::end(HitShape& a, HitShape& b, bool sensor, engine::Vector2 point) {
    const auto it = touching_.find(keyOf(a, b));
    // An end without a counted begin is dropped, so a count never falls below zero.
    if (it == touching_.end()) return;
    if (--it->second > 0) return;
    touching_.erase(it);
    notes_.push_back({false, sensor, &a, &b, point, {}, 0});
}

void ContactQueue::handOver(const Note& note) {
    const Event event = note.sensor ? (note.begins ? Event::SensorEnter : Event::SensorExit)
                                    : (note.begins ? Event::TouchBegin : Event::TouchEnd);
    Contact contact{note.a, note.b, note.point, note.normal, note.speed, note.sensor};
    if (HitShape* a = note.a.get()) tell(*a, event, contact);
    contact.collider = note.b;
    contact.other = note.a;
    contact.normal = note.normal * -1.0f;
    // The reference is read only now, because listeners of the first collider may have destroyed
    // this one.
    if (HitShape* b = note.b.get()) tell(*b, event, contact);
}

void ContactQueue::deliver() {
    for (int round = 0; round < kMostRounds && !notes_.empty(); ++round) {
        // Listeners may add notes while this loop runs; those land in the emptied notes_ and make
        // up the next round.
        const std::vector<Note> notes = std::move(notes_);
        notes_.clear();
        for (const Note& note : notes) handOver(note);
    }
}

} // namespace physics
