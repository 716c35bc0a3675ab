#pragma once
#include "platform/effects/SeededRandom.h"
#include "platform/engine/Vector2.h"

namespace effects {

// Where in the emitter's own space (its object's position at (0, 0), up +y) a particle is born
// and which way it starts:
// - point: at (0, 0), in a direction within `arc` degrees about up;
// - circle: inside a circle of `radius` (or on it, from the outline), within `arc` about up,
//   heading outwards;
// - cone: on a base of 2·`radius` across (its two ends, from the outline), heading up and spread
//   over `angle` degrees from one end of the base to the other;
// - box: inside a rectangle of `size` centred on (0, 0) (or on its edges), heading up;
// - line: on a line of `size.x` along x centred on (0, 0) (its ends from the outline), heading up.
struct EmitterShape {
    enum class Kind { Point, Circle, Cone, Box, Line };

    struct Birth {
        engine::Vector2 position;
        engine::Vector2 direction; // of length 1
    };

    Kind kind = Kind::Point;
    float radius = 1;
    float arc = 360;
    float angle = 30;
    engine::Vector2 size{1, 1};
    bool fromOutline = false;

    Birth sample(SeededRandom& random) const;
};

} // namespace effects
