#pragma once
#include "platform/physics/HitShape.h"

namespace physics {

// A rectangle of `size` with round ends on its longer sides: a pill standing up when it is taller
// than wide, lying when wider than tall, a circle when both are equal.
class HitCapsule : public HitShape {
public:
    std::string typeName() const override { return "HitCapsule"; }
    engine::Vector2 size() const { return size_; }
    // Both sides above 0; throws std::invalid_argument otherwise.
    void setSize(engine::Vector2 size);

protected:
    void addShapes(const Placement& place) override;

private:
    engine::Vector2 size_{0.5f, 1};
};

} // namespace physics
