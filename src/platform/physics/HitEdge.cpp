/*
 * Gives a collider the outline of a single line segment.
 */
#include "platform/physics/HitEdge.h"

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

void HitEdge::setEnds(engine::Vector2 from, engine::Vector2 to) {
    const engine::Vector2 ends[] = {from, to};
    // The ends are checked as an open chain of two points, before either is stored, so a refused
    // pair leaves the old edge whole.
    const std::string fault = chainFault(ends, false);
    require(fault.empty(), "an edge collider " + fault);
    from_ = from;
    to_ = to;
    outlineChanged();
}

void HitEdge::addShapes(const Placement& place) {
    b2EdgeShape shape;
    shape.SetTwoSided(place.point(from_), place.point(to_));
    place.add(shape);
}

} // namespace physics
