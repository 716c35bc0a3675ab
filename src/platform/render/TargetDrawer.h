#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Frame.h"

namespace render {

// The front end that draws render targets, for the render layer to have one drawn now and read
// back (a script reading a render target's pixels).
class TargetDrawer {
public:
    virtual ~TargetDrawer() = default;
    // Draws the passes of `frame` (render targets only) and returns what `target` holds then:
    // RGBA, top row first.
    virtual std::vector<std::uint8_t> drawAndReadBack(const Frame& frame, const Texture& target) = 0;
};

} // namespace render
