#include "platform/effects/EmitterShape.h"

#include <cmath>

namespace effects {

using engine::Vector2;

namespace {

constexpr float kRadians = 3.14159265358979f / 180;

// The direction `degrees` away from up, turning towards -x (anticlockwise) for positive angles.
Vector2 fromUp(float degrees) {
    const float r = degrees * kRadians;
    return {-std::sin(r), std::cos(r)};
}

float withinArc(SeededRandom& random, float arc) { return (random.unit() - 0.5f) * arc; }

Vector2 onBoxEdge(SeededRandom& random, Vector2 size) {
    const float perimeter = 2 * (size.x + size.y);
    float d = random.unit() * perimeter;
    const float hx = size.x / 2, hy = size.y / 2;
    if (d < size.x) return {-hx + d, -hy};
    d -= size.x;
    if (d < size.y) return {hx, -hy + d};
    d -= size.y;
    if (d < size.x) return {hx - d, hy};
    return {-hx, hy - (d - size.x)};
}

} // namespace

EmitterShape::Birth EmitterShape::sample(SeededRandom& random) const {
    switch (kind) {
    case Kind::Point: return {{0, 0}, fromUp(withinArc(random, arc))};
    case Kind::Circle: {
        const Vector2 out = fromUp(withinArc(random, arc));
        const float r = fromOutline ? radius : radius * std::sqrt(random.unit());
        return {out * r, out};
    }
    case Kind::Cone: {
        const float across = fromOutline ? (random.unit() < 0.5f ? -1.0f : 1.0f) : random.unit() * 2 - 1;
        // The far end of the base leans outwards: a particle's heading follows where on the base
        // it is born, so that the cone's sides are straight lines.
        return {{across * radius, 0}, fromUp(-across * angle / 2)};
    }
    case Kind::Box: {
        if (fromOutline) return {onBoxEdge(random, size), {0, 1}};
        return {{(random.unit() - 0.5f) * size.x, (random.unit() - 0.5f) * size.y}, {0, 1}};
    }
    case Kind::Line: {
        const float along = fromOutline ? (random.unit() < 0.5f ? -0.5f : 0.5f) : random.unit() - 0.5f;
        return {{along * size.x, 0}, {0, 1}};
    }
    }
    return {{0, 0}, {0, 1}};
}

} // namespace effects
