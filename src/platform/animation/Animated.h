#pragma once
#include <string>
#include <vector>

#include "platform/bundle/MotionClip.h"
#include "platform/engine/Object.h"

namespace engine {
class Component;
class ScriptComponent;
} // namespace engine

namespace animation {

// Something a player tells its scripts after the frame's pass: an event of a clip (the function
// and its argument), a clip's end or loop, a state entered or left, a graph's end.
struct Notice {
    enum class Kind { Event, ClipEnd, ClipLoop, StateEnter, StateLeave, GraphEnd };
    Kind kind = Kind::Event;
    engine::Ref<engine::Component> owner;
    std::string name; // the event's function, the clip's or the state's name
    bundle::ClipEventValue argument;
};

// What the clip runner drives each frame: a player of clips on an object.
class Animated {
public:
    virtual ~Animated() = default;
    // The component it is, which must be enabled and active to play.
    virtual engine::ScriptComponent& component() = 0;
    // Whether it plays in real time rather than in game time.
    virtual bool unscaled() const = 0;
    // Moves its clips on by `seconds`, writes their values and leaves what its scripts must hear
    // in `out`.
    virtual void advance(double seconds, std::vector<Notice>& out) = 0;
    // Tells its scripts one of the notices it left (after every player of the frame has written).
    virtual void deliver(const Notice& notice) = 0;
};

} // namespace animation
