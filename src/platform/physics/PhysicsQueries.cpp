/*
 * Each query here checks its arguments, turns them into the simulation's types and asks the native
 * world through a callback that gathers fixtures or hits. The world's AABB search yields
 * candidates by bounds alone, so overlaps, point tests and shape casts follow it with an exact
 * test per fixture; rays get exact hits straight from RayCast. Gathered results then pass through
 * one of two reducers: settle orders cast hits by distance, collidersOf orders overlaps by
 * sequence, and both leave one entry per collider however many fixtures it has. No state outlives
 * a call, and bad numbers throw std::invalid_argument before the world is asked.
 */
#include "platform/physics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/physics/HitShape.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Native.h"
#include "platform/physics/BodyWorld.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

using engine::Vector2;

namespace {

bool finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// `what` names the argument inside the error text, so "origin" gives "a query's origin must be two
// finite numbers".
void requireFinite(Vector2 v, const char* what) {
    if (!finite(v)) throw std::invalid_argument(std::string("a query's ") + what + " must be two finite numbers");
}

// The unit direction of a cast; throws for none.
b2Vec2 castDirection(Vector2 direction, float distance) {
    // (0, 0) is refused because it has no direction to normalise; NaN and infinities would
    // otherwise spread into the end point of the cast.
    if (!finite(direction) || (direction.x == 0 && direction.y == 0))
        throw std::invalid_argument("a cast's direction must be two finite numbers, not (0, 0)");
    if (!std::isfinite(distance) || distance <= 0)
        throw std::invalid_argument("a cast's distance is a number above 0, not " + numberText(distance));
    // With the length taken out, the caller's distance alone sets how far the cast goes: direction
    // (3, 4) becomes (0.6, 0.8), and over distance 10 the move is (6, 8), not (30, 40).
    b2Vec2 d = physics::sim(direction);
    d.Normalize();
    return d;
}

// The layer is read from the collider when the query runs, so the mask applies to the layer it has
// at that moment.
bool wanted(const b2Fixture* f, std::uint32_t mask) { return LayerMatrix::inMask(mask, colliderOf(f)->layer()); }

// Hits sorted by distance, ties by the colliders' making, each collider once (its nearest part).
void settle(std::vector<QueryHit>& hits) {
    // The sequence makes the order of equal fractions independent of the order in which the world
    // happened to report them.
    std::stable_sort(hits.begin(), hits.end(), [](const QueryHit& a, const QueryHit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->sequence() < b.collider->sequence();
    });
    // This relies on the sort above: the first entry seen for a collider is its nearest, and later
    // ones go. Hits A 0.5, B 0.3, A 0.2 sort to A 0.2, B 0.3, A 0.5 and leave A 0.2, B 0.3.
    std::set<const HitShape*> seen;
    std::erase_if(hits, [&](const QueryHit& h) { return !seen.insert(h.collider.get()).second; });
}

// Gathers what a ray meets. The value returned from ReportFixture steers Box2D: -1 skips the
// fixture as if it were not there, 1 goes on with the full ray, and a fraction cuts the ray short
// at that point.
class RayHits : public b2RayCastCallback {
public:
    RayHits(std::uint32_t mask, float length, bool all) : mask_(mask), length_(length), all_(all) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (fixture->IsSensor() || !wanted(fixture, mask_)) return -1;
        // `length_` is the cast's distance and the direction is a unit vector, so a fraction of
        // 0.25 on a ray of 8 is a distance of 2.
        hits.push_back({colliderOf(fixture), ours(point), ours(normal), fraction, fraction * length_});
        // The nearest only: what lies beyond this one need not be reported.
        return all_ ? 1.0f : fraction;
    }
    // Even in nearest-only mode this can hold several hits, since the world reports in no distance
    // order: one at 0.6 may come before one at 0.2. Callers must settle the list before taking its
    // front.
    std::vector<QueryHit> hits;

private:
    std::uint32_t mask_;
    float length_;
    bool all_;
};

// Serves both ray queries; `all` only decides whether a hit shortens the ray. A ray that starts
// inside a circle or polygon doesn't report it, unlike castShape, which reports an overlap at the
// start.
std::vector<QueryHit> rayHits(BodyWorld& world, Vector2 origin, Vector2 direction, float distance,
                              std::uint32_t mask, bool all) {
    requireFinite(origin, "origin");
    const b2Vec2 d = castDirection(direction, distance);
    const b2Vec2 from = physics::sim(origin);
    RayHits hits(mask, distance, all);
    world.native().world.RayCast(&hits, from, from + distance * d);
    settle(hits.hits);
    // The list is a member of a local object, which a plain return would copy; the move hands its
    // storage over.
    return std::move(hits.hits);
}

// The shape's parts the query's shape overlaps, by its bounds first.
class Overlaps : public b2QueryCallback {
public:
    // The shape is held by pointer and must outlive the query, while the transform is copied.
    Overlaps(const b2Shape* shape, const b2Transform& at, std::uint32_t mask, bool sensors = true)
        : shape_(shape), at_(at), mask_(mask), sensors_(sensors) {}
    bool ReportFixture(b2Fixture* fixture) override {
        // True means "carry on" to the world's search; false would end it and lose the remaining
        // fixtures.
        if ((!sensors_ && fixture->IsSensor()) || !wanted(fixture, mask_)) return true;
        const b2Shape* other = fixture->GetShape();
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        // A chain has one child per segment. The first that overlaps settles the matter, so a
        // fixture is listed once at most.
        for (int32 child = 0; child < other->GetChildCount(); ++child) {
            if (b2TestOverlap(shape_, 0, other, child, at_, xf)) {
                fixtures.push_back({fixture, child});
                break;
            }
        }
        return true;
    }
    std::vector<std::pair<b2Fixture*, int32>> fixtures;

private:
    const b2Shape* shape_;
    b2Transform at_;
    std::uint32_t mask_;
    bool sensors_;
};

// std::unique drops only neighbouring repeats, so the sort must come first to bring one collider's
// fixtures together: sequences 7, 3, 7 become 3, 7, 7 and then 3, 7.
std::vector<HitShape*> collidersOf(const std::vector<std::pair<b2Fixture*, int32>>& fixtures) {
    std::vector<HitShape*> out;
    for (const auto& [fixture, child] : fixtures) out.push_back(colliderOf(fixture));
    std::sort(out.begin(), out.end(),
              [](const HitShape* a, const HitShape* b) { return a->sequence() < b->sequence(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Child 0 stands for the whole query shape, which holds for the boxes and circles passed here; a
// shape of several children would be tested by its first alone.
std::vector<HitShape*> overlapping(BodyWorld& world, const b2Shape& shape, const b2Transform& at,
                                   std::uint32_t mask) {
    b2AABB bounds;
    shape.ComputeAABB(&bounds, at, 0);
    Overlaps found(&shape, at, mask);
    world.native().world.QueryAABB(&found, bounds);
    return collidersOf(found.fixtures);
}

b2PolygonShape boxShape(Vector2 size) {
    if (!positiveSize(size))
        throw std::invalid_argument("a query's box size is two numbers above 0, not " + pairText(size));
    b2PolygonShape box;
    // SetAsBox takes half extents about the local origin: size (4, 2) spans (-2, -1) to (2, 1), so
    // the transform's angle turns it about its centre.
    box.SetAsBox(size.x / 2, size.y / 2);
    return box;
}

b2CircleShape circleShape(float radius) {
    if (!std::isfinite(radius) || radius <= 0)
        throw std::invalid_argument("a query's radius is a number above 0, not " + numberText(radius));
    b2CircleShape circle;
    circle.m_radius = radius;
    return circle;
}

// Sweeps a shape in a straight line without turning it. Candidates come from the bounds of the
// whole path, each part is cast against exactly, and the nearest hit is returned, or nullopt if
// there is none.
std::optional<QueryHit> castShape(BodyWorld& world, const b2Shape& shape, const b2Transform& start,
                                  Vector2 direction, float distance, std::uint32_t mask) {
    const b2Vec2 d = castDirection(direction, distance);
    const b2Vec2 move = distance * d;
    b2AABB from, to;
    shape.ComputeAABB(&from, start, 0);
    shape.ComputeAABB(&to, b2Transform(start.p + move, start.q), 0);
    // As the shape doesn't turn, the union of its start and end bounds covers the path. A circle
    // of radius 1 moved 10 along x from (0, 0) gives (-1, -1) to (11, 1).
    b2AABB swept;
    swept.Combine(from, to);
    // Every part whose bounds the sweep passes; each is then cast against exactly.
    class Candidates : public b2QueryCallback {
    public:
        explicit Candidates(std::uint32_t mask) : mask_(mask) {}
        bool ReportFixture(b2Fixture* f) override {
            if (!f->IsSensor() && wanted(f, mask_)) fixtures.push_back(f);
            return true;
        }
        std::vector<b2Fixture*> fixtures;

    private:
        std::uint32_t mask_;
    } candidates(mask);
    world.native().world.QueryAABB(&candidates, swept);
    std::vector<QueryHit> hits;
    for (b2Fixture* f : candidates.fixtures) {
        const b2Shape* other = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int32 child = 0; child < other->GetChildCount(); ++child) {
            // An overlap at the start has no moment of first touch, so it is recorded by hand:
            // fraction 0, the shape's start position as the point, and a normal straight back
            // along the cast. Repeats from other children are dropped by settle.
            if (b2TestOverlap(&shape, 0, other, child, start, xf)) {
                hits.push_back({colliderOf(f), ours(start.p), ours(-d), 0, 0});
                continue;
            }
            b2ShapeCastInput input;
            // A is the standing collider and B the moving shape. This order makes the normal point
            // from the collider towards the shape, and giving B the whole move makes lambda a
            // fraction of the cast's distance.
            input.proxyA.Set(other, child);
            input.proxyB.Set(&shape, 0);
            input.transformA = xf;
            input.transformB = start;
            input.translationB = move;
            b2ShapeCastOutput output;
            if (!b2ShapeCast(&output, &input)) continue;
            hits.push_back(
                {colliderOf(f), ours(output.point), ours(output.normal), output.lambda, output.lambda * distance});
        }
    }
    settle(hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

} // namespace

std::optional<QueryHit> PhysicsQueries::castRay(BodyWorld& world, Vector2 origin, Vector2 direction, float distance,
                                                std::uint32_t mask) {
    std::vector<QueryHit> hits = rayHits(world, origin, direction, distance, mask, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<QueryHit> PhysicsQueries::castRayAll(BodyWorld& world, Vector2 origin, Vector2 direction, float distance,
                                                 std::uint32_t mask) {
    return rayHits(world, origin, direction, distance, mask, true);
}

// Edges and chains have no inside, so TestPoint never accepts them and they don't appear here. The
// 0 paired with each fixture is a filler that collidersOf ignores.
std::vector<HitShape*> PhysicsQueries::atPoint(BodyWorld& world, Vector2 point, std::uint32_t mask) {
    requireFinite(point, "point");
    class Holding : public b2QueryCallback {
    public:
        Holding(b2Vec2 p, std::uint32_t mask) : p_(p), mask_(mask) {}
        bool ReportFixture(b2Fixture* f) override {
            if (wanted(f, mask_) && f->TestPoint(p_)) fixtures.push_back({f, 0});
            return true;
        }
        std::vector<std::pair<b2Fixture*, int32>> fixtures;

    private:
        b2Vec2 p_;
        std::uint32_t mask_;
    } holding(physics::sim(point), mask);
    b2AABB bounds;
    // The search needs a box, so the point is widened by 0.001 each way. This only picks
    // candidates; TestPoint on the exact point decides.
    bounds.lowerBound = physics::sim(point) - b2Vec2(0.001f, 0.001f);
    bounds.upperBound = physics::sim(point) + b2Vec2(0.001f, 0.001f);
    world.native().world.QueryAABB(&holding, bounds);
    return collidersOf(holding.fixtures);
}

std::vector<HitShape*> PhysicsQueries::inBox(BodyWorld& world, Vector2 centre, Vector2 size, float angle,
                                             std::uint32_t mask) {
    requireFinite(centre, "centre");
    const b2PolygonShape box = boxShape(size);
    return overlapping(world, box, b2Transform(physics::sim(centre), b2Rot(angle * kRadiansPerDegree)), mask);
}

std::vector<HitShape*> PhysicsQueries::inCircle(BodyWorld& world, Vector2 centre, float radius, std::uint32_t mask) {
    requireFinite(centre, "centre");
    const b2CircleShape circle = circleShape(radius);
    // A circle looks the same at any angle, so the rotation is fixed at 0.
    return overlapping(world, circle, b2Transform(physics::sim(centre), b2Rot(0)), mask);
}

std::optional<QueryHit> PhysicsQueries::castCircle(BodyWorld& world, Vector2 origin, float radius, Vector2 direction,
                                                   float distance, std::uint32_t mask) {
    requireFinite(origin, "origin");
    const b2CircleShape circle = circleShape(radius);
    return castShape(world, circle, b2Transform(physics::sim(origin), b2Rot(0)), direction, distance, mask);
}

std::optional<QueryHit> PhysicsQueries::castBox(BodyWorld& world, Vector2 origin, Vector2 size, float angle,
                                                Vector2 direction, float distance, std::uint32_t mask) {
    requireFinite(origin, "origin");
    const b2PolygonShape box = boxShape(size);
    return castShape(world, box, b2Transform(physics::sim(origin), b2Rot(angle * kRadiansPerDegree)), direction,
                     distance, mask);
}

} // namespace physics
