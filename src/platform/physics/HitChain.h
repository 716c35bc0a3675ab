#pragma once
#include <vector>

#include "platform/physics/HitShape.h"

namespace physics {

// A line through points (local units), or a closed loop of them: ground of many slopes, the
// inside of a box. Bodies slide along it without catching on the joins. A chain has no area: it
// gives no mass and holds nothing inside.
class HitChain : public HitShape {
public:
    std::string typeName() const override { return "HitChain"; }
    const std::vector<engine::Vector2>& points() const { return points_; }
    bool closed() const { return closed_; }
    // At least 2 points (3 closed), none two in a row at one place; throws std::invalid_argument.
    void setPoints(std::vector<engine::Vector2> points);
    void setClosed(bool closed);
    void setChain(std::vector<engine::Vector2> points, bool closed);

protected:
    void addShapes(const Placement& place) override;

private:
    std::vector<engine::Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
    bool closed_ = false;
};

} // namespace physics
