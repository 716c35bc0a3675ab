#pragma once

namespace effects {

// One live particle, in its emitter's simulation space. Kept by value in one flat list per
// emitter, so that a step reads them in order.
struct Particle {
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float age = 0, life = 1;
    float size = 0.1f; // at birth, before the size along its life
    float angle = 0;   // degrees
    float spin = 0;    // degrees a second, before the spin along its life
    float r = 1, g = 1, b = 1, a = 1;
    float pick = 0; // its own draw from 0 to 1, for curves between two constants
};

} // namespace effects
