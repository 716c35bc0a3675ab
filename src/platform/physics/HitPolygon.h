#pragma once
#include <vector>

#include "platform/physics/HitShape.h"

namespace physics {

// A convex outline of 3 to 8 points (local units, either turning order).
class HitPolygon : public HitShape {
public:
    std::string typeName() const override { return "HitPolygon"; }
    const std::vector<engine::Vector2>& points() const { return points_; }
    // Throws std::invalid_argument for points that make no convex outline.
    void setPoints(std::vector<engine::Vector2> points);

protected:
    void addShapes(const Placement& place) override;

private:
    std::vector<engine::Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace physics
