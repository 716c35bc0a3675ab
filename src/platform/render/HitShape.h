#pragma once
#include "platform/engine/Vector2.h"

namespace render {

// The outline a world object takes the pointer by, in place of its renderer's rectangle: a
// component that implements this on the same object (a collider) is asked instead.
class HitShape {
public:
    virtual ~HitShape() = default;
    virtual bool containsWorldPoint(engine::Vector2 world) const = 0;
};

} // namespace render
