#pragma once
#include <cstdint>

namespace tween {

// The curve drawn through a path's points.
enum class PathType : std::uint8_t {
    Linear,      // straight segments from point to point
    CatmullRom,  // a smooth curve through every point
};

} // namespace tween
