/*
 * Gives a collider a convex outline of its own points.
 */
#include "platform/physics/HitPolygon.h"

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

void HitPolygon::setPoints(std::vector<engine::Vector2> points) {
    const std::string fault = convexOutlineFault(points);
    require(fault.empty(), "a polygon collider " + fault);
    points_ = std::move(points);
    outlineChanged();
}

void HitPolygon::addShapes(const Placement& place) {
    // The array has a fixed size, so points_ must never hold more than b2_maxPolygonVertices;
    // setPoints is the one place that replaces them.
    b2Vec2 placed[b2_maxPolygonVertices];
    int n = 0;
    for (const engine::Vector2& p : points_) placed[n++] = place.point(p);
    place.addPolygon(placed, n);
}

} // namespace physics
