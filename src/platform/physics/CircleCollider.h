#pragma once
#include "platform/physics/Collider.h"

namespace physics {

// A circle of `radius` (local units, at the object's larger scale) about the offset.
class CircleCollider : public Collider {
public:
    std::string typeName() const override { return "CircleCollider"; }
    float radius() const { return radius_; }
    // Above 0; throws std::invalid_argument otherwise.
    void setRadius(float radius);

protected:
    void addShapes(const Placement& place) override;

private:
    float radius_ = 0.5f;
};

} // namespace physics
