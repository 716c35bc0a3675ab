#include "platform/physics/HitChain.h"

#include <vector>

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

void HitChain::setChain(std::vector<engine::Vector2> points, bool closed) {
    const std::string fault = chainFault(points, closed);
    require(fault.empty(), "a chain collider " + fault);
    points_ = std::move(points);
    closed_ = closed;
    outlineChanged();
}

void HitChain::setPoints(std::vector<engine::Vector2> points) { setChain(std::move(points), closed_); }

void HitChain::setClosed(bool closed) { setChain(points_, closed); }

void HitChain::addShapes(const Placement& place) {
    std::vector<b2Vec2> placed;
    std::vector<engine::Vector2> check;
    for (const engine::Vector2& p : points_) {
        placed.push_back(place.point(p));
        check.push_back(ours(placed.back()));
    }
    // The object's scale may have brought points together.
    if (!chainFault(check, closed_).empty()) return;
    b2ChainShape shape;
    const auto count = static_cast<int32>(placed.size());
    if (closed_) {
        shape.CreateLoop(placed.data(), count);
    } else {
        // Open ends: the first and last edges keep their own ends as the neighbours.
        shape.CreateChain(placed.data(), count, placed.front(), placed.back());
    }
    place.add(shape);
}

} // namespace physics
