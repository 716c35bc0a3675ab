/*
 * Calls an event's function inside the owner engine's guard, with a prefix naming the event and
 * the object's path; a null target skips it quietly.
 */
#include "platform/animation/EventTarget.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace animation {

void EventTarget::deliver(EventTarget* target, engine::GameObject& owner, const std::string& name,
                          const bundle::ClipEventValue& argument) {
    if (!target) return;
    owner.engine().guard("animation event " + name + " of " + owner.path() + ": ",
                         [&] { target->call(name, argument); });
}

} // namespace animation
