/*
 * Gives a collider a round outline, made as a single circle fixture.
 */
#include "platform/physics/HitCircle.h"

#include <cmath>
#include <string>

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

void HitCircle::setRadius(float radius) {
    require(std::isfinite(radius) && radius > 0,
            "a circle collider's radius is a number above 0, not " + numberText(radius));
    radius_ = radius;
    outlineChanged();
}

void HitCircle::addShapes(const Placement& place) {
    b2CircleShape shape;
    shape.m_p = place.point({0, 0});
    // A Box2D circle has one radius, so an unevenly scaled object still gets a true circle, not an
    // ellipse.
    shape.m_radius = place.length(radius_);
    place.add(shape);
}

} // namespace physics
