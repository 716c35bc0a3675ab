/*
 * Calls the listeners of one contact event in turn, keeping one listener's exception from stopping
 * the rest and dropping those whose target is gone.
 */
#include "platform/physics/ContactWatcher.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace physics {

const char* ContactWatcher::nameOf(Event event) {
    switch (event) {
    case Event::TouchBegin: return "touch begin";
    case Event::TouchEnd: return "touch end";
    case Event::SensorEnter: return "sensor enter";
    case Event::SensorExit: return "sensor exit";
    }
    return "contact";
}

void ContactWatcher::deliver(Event event, const Contact& contact) {
    Listener& list = listeners(event);
    // A copy, because a listener may add or remove listeners, and removeTarget below changes the
    // list during the loop.
    const std::vector<Listener::Part> parts = list.parts();
    for (const auto& part : parts) {
        // A listener may have destroyed this one's object.
        if (!alive() || !enabledAndActive()) return;
        try {
            Contact heard = contact; // each listener gets its own copy to keep or change
            Listener::call(part, heard);
        } catch (const engine::CallbackGone&) {
            // A vanished target is no error: its listeners leave the list unreported, and the loop
            // goes on.
            list.removeTarget(part.target.get());
        } catch (const std::exception& e) {
            if (engine::GameObject* go = gameObject())
                go->engine().reportError(e, std::string(nameOf(event)) + " listener of " + go->path() + ": ");
        }
    }
}

} // namespace physics
