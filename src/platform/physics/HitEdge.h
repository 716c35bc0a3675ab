#pragma once
#include "platform/physics/HitShape.h"

namespace physics {

// One straight line from `from` to `to` (local units), solid from both sides: a ledge, a wall.
class HitEdge : public HitShape {
public:
    std::string typeName() const override { return "HitEdge"; }
    engine::Vector2 from() const { return from_; }
    engine::Vector2 to() const { return to_; }
    // The two ends must lie apart; throws std::invalid_argument otherwise.
    void setEnds(engine::Vector2 from, engine::Vector2 to);
    void setFrom(engine::Vector2 from) { setEnds(from, to_); }
    void setTo(engine::Vector2 to) { setEnds(from_, to); }

protected:
    void addShapes(const Placement& place) override;

private:
    engine::Vector2 from_{-0.5f, 0};
    engine::Vector2 to_{0.5f, 0};
};

} // namespace physics
