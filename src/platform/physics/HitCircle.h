#pragma once
#include "platform/physics/HitShape.h"

namespace physics {

// A circle of `radius` (local units, at the object's larger scale) about the offset.
class HitCircle : public HitShape {
public:
    std::string typeName() const override { return "HitCircle"; }
    float radius() const { return radius_; }
    // Above 0; throws std::invalid_argument otherwise.
    void setRadius(float radius);

protected:
    void addShapes(const Placement& place) override;

private:
    float radius_ = 0.5f;
};

} // namespace physics
