#pragma once
#include <cmath>

#include "platform/engine/Vector2.h"

namespace engine {
class Transform;
}

namespace effects {

// A flat placement: a point p of one space lies at origin + axisX·p.x + axisY·p.y of another.
// Emitters use it from their object's space to the space their particles live in, and from that
// space to the pixels a camera or a canvas draws into.
struct SpaceMap {
    engine::Vector2 origin{0, 0};
    engine::Vector2 axisX{1, 0};
    engine::Vector2 axisY{0, 1};

    // The placement of `t` in the space of `outer` (one of its parents), or in the world when
    // `outer` is none: positions, turns about z and scales of the objects between.
    static SpaceMap of(const engine::Transform& t, const engine::Transform* outer = nullptr);
    // The map of three mapped points: where (0, 0), (1, 0) and (0, 1) land.
    static SpaceMap through(engine::Vector2 o, engine::Vector2 x, engine::Vector2 y) { return {o, x - o, y - o}; }

    engine::Vector2 point(engine::Vector2 p) const {
        return {origin.x + axisX.x * p.x + axisY.x * p.y, origin.y + axisX.y * p.x + axisY.y * p.y};
    }
    engine::Vector2 vector(engine::Vector2 v) const {
        return {axisX.x * v.x + axisY.x * v.y, axisX.y * v.x + axisY.y * v.y};
    }
    // This map after `inner`: first `inner`, then this one.
    SpaceMap after(const SpaceMap& inner) const {
        return {point(inner.origin), vector(inner.axisX), vector(inner.axisY)};
    }
    // The map back (a map that squashes a side to nothing maps back to the origin).
    SpaceMap inverse() const;
    // How much it scales lengths (the square root of the area it gives a unit square).
    float scale() const { return std::sqrt(std::fabs(axisX.x * axisY.y - axisX.y * axisY.x)); }
};

} // namespace effects
