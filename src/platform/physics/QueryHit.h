#pragma once
#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"

namespace physics {

class HitShape;

// What a ray or shape cast met first (or each thing it met): the collider, the world point where
// it was met, the outline's normal there (facing the cast), and how far along the cast it was, as
// a fraction of the cast's length and in world units.
struct QueryHit {
    engine::Ref<HitShape> collider;
    engine::Vector2 point;
    engine::Vector2 normal;
    float fraction = 0;
    float distance = 0;
};

} // namespace physics
