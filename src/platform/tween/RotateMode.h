#pragma once
#include <cstdint>

namespace tween {

// How a rotation tween gets from the current rotation to its target.
enum class RotateMode : std::uint8_t {
    Shortest,   // the shortest way to the target orientation (turns of 360 degrees or more vanish)
    FullTurns,  // each Euler angle runs from its current value to the target's, so 720 is two turns
    AddLocal,   // the target angles are added to the current rotation about the object's own axes
    AddWorld,   // the target angles are added to the current rotation about the world axes
};

} // namespace tween
