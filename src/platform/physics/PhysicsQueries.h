#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/physics/QueryHit.h"

namespace physics {

class HitShape;
class BodyWorld;

// Questions to the physics world about what lies where, as the last step left the bodies. A mask
// picks the colliders by their objects' layers (bit n for layer n; LayerMatrix::everyLayer for
// all). Casts (rays and shapes) pass through sensors; overlaps find them. Results that tie come in
// the order the colliders were made; each collider comes once.
class PhysicsQueries {
public:
    // A ray from `origin` along `direction` (any length but 0) for `distance` world units (above 0):
    // the nearest collider it meets, or every one in order of distance.
    static std::optional<QueryHit> castRay(BodyWorld& world, engine::Vector2 origin, engine::Vector2 direction,
                                           float distance, std::uint32_t mask);
    static std::vector<QueryHit> castRayAll(BodyWorld& world, engine::Vector2 origin, engine::Vector2 direction,
                                            float distance, std::uint32_t mask);
    // The colliders holding a point, or overlapping a box (`size` turned by `angle` degrees about
    // its centre) or a circle.
    static std::vector<HitShape*> atPoint(BodyWorld& world, engine::Vector2 point, std::uint32_t mask);
    static std::vector<HitShape*> inBox(BodyWorld& world, engine::Vector2 centre, engine::Vector2 size, float angle,
                                        std::uint32_t mask);
    static std::vector<HitShape*> inCircle(BodyWorld& world, engine::Vector2 centre, float radius,
                                           std::uint32_t mask);
    // A circle or a box moved from `origin` along `direction` for `distance`: the first collider it
    // meets (one it overlaps at the start is met at fraction 0).
    static std::optional<QueryHit> castCircle(BodyWorld& world, engine::Vector2 origin, float radius,
                                              engine::Vector2 direction, float distance, std::uint32_t mask);
    static std::optional<QueryHit> castBox(BodyWorld& world, engine::Vector2 origin, engine::Vector2 size,
                                           float angle, engine::Vector2 direction, float distance, std::uint32_t mask);
};

} // namespace physics
