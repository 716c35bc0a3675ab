#pragma once
#include <cstdint>

namespace tween {

// Whether an object moving along a path turns to face where it goes.
enum class PathMode : std::uint8_t {
    Keep,         // its rotation is left alone
    Face3D,       // its forward (+z) axis follows the path, tilting up and down with it
    FaceTopDown,  // it turns about the world's up (y) axis only, for paths seen from above
    FaceSide,     // it turns about the z axis only, its +x axis along the path, for side views
};

} // namespace tween
