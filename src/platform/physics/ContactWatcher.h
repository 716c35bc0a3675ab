#pragma once
#include <string>

#include "platform/engine/Delegate.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/physics/Contact.h"

namespace physics {

// Hands the contacts of its object's colliders (and, on a body's object, of the body's colliders
// below it) to listeners: a touch that begins and ends, and other colliders entering and leaving
// a sensor. Listeners run after the physics step that found them, each on its own: one that fails
// is reported ("touch begin listener of PATH: ...") and the others still run.
class ContactWatcher : public engine::ScriptComponent {
public:
    using Listener = engine::Delegate<void(Contact), struct ContactWatcherTag>;
    enum class Event { TouchBegin, TouchEnd, SensorEnter, SensorExit };

    std::string typeName() const override { return "ContactWatcher"; }

    Listener& listeners(Event event) { return lists_[static_cast<int>(event)]; }
    void add(Event event, const Listener& listener) { listeners(event) += listener; }
    void remove(Event event, const Listener& listener) { listeners(event) -= listener; }
    void clear(Event event) { listeners(event).clear(); }
    std::size_t count(Event event) const { return lists_[static_cast<int>(event)].size(); }

    void deliver(Event event, const Contact& contact);
    static const char* nameOf(Event event);

private:
    Listener lists_[4];
};

} // namespace physics
