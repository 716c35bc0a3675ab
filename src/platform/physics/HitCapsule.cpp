/*
 * Gives a collider the outline of a pill along the longer side of its size, with the shorter side
 * as the caps' diameter.
 */
#include "platform/physics/HitCapsule.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

void HitCapsule::setSize(engine::Vector2 size) {
    require(positiveSize(size), "a capsule collider's size is two numbers above 0, not " + pairText(size));
    size_ = size;
    outlineChanged();
}

void HitCapsule::addShapes(const Placement& place) {
    // The simulation has no capsule: a box between two circles, one body of shapes.
    const bool upright = size_.y >= size_.x;
    const float radius = (upright ? size_.x : size_.y) / 2;
    // From the middle to each cap's centre: a size of 0.5 by 1 gives radius 0.25 and reach 0.25,
    // so the height is 2 * (0.25 + 0.25) = 1.
    const float reach = (upright ? size_.y : size_.x) / 2 - radius;
    const engine::Vector2 end = upright ? engine::Vector2{0, reach} : engine::Vector2{reach, 0};
    const float scaled = place.length(radius);
    for (const engine::Vector2 at : {end * -1.0f, end}) {
        b2CircleShape cap;
        cap.m_p = place.point(at);
        cap.m_radius = scaled;
        place.add(cap);
        // With equal sides both caps share one centre: the first circle is the whole shape, and
        // the box would have no area.
        if (reach <= 0) return;
    }
    const float hx = upright ? radius : reach;
    const float hy = upright ? reach : radius;
    const b2Vec2 corners[4] = {place.point({-hx, -hy}), place.point({hx, -hy}), place.point({hx, hy}),
                               place.point({-hx, hy})};
    place.addPolygon(corners, 4);
}

} // namespace physics
