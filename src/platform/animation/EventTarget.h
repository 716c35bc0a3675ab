#pragma once
#include <string>

#include "platform/bundle/MotionClip.h"

namespace engine {
class GameObject;
}

namespace animation {

// Where a player's clip events go: the script of its object, whose function of the event's name
// is called with the event's argument. The script bindings make one from a Lua table.
class EventTarget {
public:
    virtual ~EventTarget() = default;
    // Calls the function; throws when it fails or when the script has no such function.
    virtual void call(const std::string& function, const bundle::ClipEventValue& argument) = 0;

    // Calls `target`'s function `name` for a player of `owner`, if there is a target; a failure is
    // reported to the engine as "animation event NAME of PATH: …".
    static void deliver(EventTarget* target, engine::GameObject& owner, const std::string& name,
                        const bundle::ClipEventValue& argument);
};

} // namespace animation
