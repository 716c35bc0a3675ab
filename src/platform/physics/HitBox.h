#pragma once
#include "platform/physics/HitShape.h"

namespace physics {

// A rectangle of `size` (local units) centred on the offset.
class HitBox : public HitShape {
public:
    std::string typeName() const override { return "HitBox"; }
    engine::Vector2 size() const { return size_; }
    // Both sides above 0; throws std::invalid_argument otherwise.
    void setSize(engine::Vector2 size);

protected:
    void addShapes(const Placement& place) override;

private:
    engine::Vector2 size_{1, 1};
};

} // namespace physics
