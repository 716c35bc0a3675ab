/*
 * Gives a collider a rectangular outline: setSize checks before it stores, and addShapes hands the
 * corners over as one polygon.
 */
#include "platform/physics/HitBox.h"

#include <cmath>

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

void HitBox::setSize(engine::Vector2 size) {
    require(positiveSize(size), "a box collider's size is two numbers above 0, not " + pairText(size));
    size_ = size;
    outlineChanged();
}

void HitBox::addShapes(const Placement& place) {
    const float hx = size_.x / 2;
    const float hy = size_.y / 2;
    // Counter-clockwise from the lower left: a size of 2 by 1 gives x of -1 or 1 and y of -0.5 or
    // 0.5.
    const b2Vec2 corners[4] = {place.point({-hx, -hy}), place.point({hx, -hy}), place.point({hx, hy}),
                               place.point({-hx, hy})};
    place.addPolygon(corners, 4);
}

} // namespace physics
