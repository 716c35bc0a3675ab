#pragma once
// The physics layer's sources drive the simulation (Box2D) through this header; the layer's other
// headers never name its types.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <numbers>

#include "platform/engine/Vector2.h"
#include "platform/physics/HitShape.h"
#include "platform/physics/BodyWorld.h"
#include "platform/physics/SimHandles.h"

namespace physics {

class Link;

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

inline b2Vec2 sim(engine::Vector2 v) { return {v.x, v.y}; }
inline engine::Vector2 ours(b2Vec2 v) { return {v.x, v.y}; }

inline b2Body* sim(SimBody* b) { return reinterpret_cast<b2Body*>(b); }
inline SimBody* handle(b2Body* b) { return reinterpret_cast<SimBody*>(b); }
inline b2Fixture* sim(SimShape* f) { return reinterpret_cast<b2Fixture*>(f); }
inline SimShape* handle(b2Fixture* f) { return reinterpret_cast<SimShape*>(f); }
inline b2Joint* sim(SimLink* j) { return reinterpret_cast<b2Joint*>(j); }
inline SimLink* handle(b2Joint* j) { return reinterpret_cast<SimLink*>(j); }

inline HitShape* colliderOf(const b2Fixture* f) {
    return reinterpret_cast<HitShape*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}
inline Link* linkOf(b2Joint* j) { return reinterpret_cast<Link*>(j->GetUserData().pointer); }

// The simulated world and the callbacks it calls during a step, which only take notes: contacts
// are handed to scripts after the step (ContactQueue), never from inside it.
struct BodyWorld::Native : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Native(BodyWorld& owner);
    ~Native() override;

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

    BodyWorld& owner;
    b2World world;
    // Links to "the world" hold on to this fixed body at the origin.
    b2Body* ground = nullptr;
};

// Where a collider's shapes go on its body: the collider's local points (before its offset) in
// the body's local units, through the collider's object's scale, the offset and the object's place
// relative to the body's.
struct HitShape::Placement {
    HitShape& collider;
    b2Body* body;
    b2Vec2 origin;         // of the collider's object, in the body's units
    float cosine, sine;    // of the object's turn relative to the body
    engine::Vector2 scale; // the object's scale in the world
    engine::Vector2 offset;

    b2Vec2 point(engine::Vector2 local) const {
        const float x = (local.x + offset.x) * scale.x;
        const float y = (local.y + offset.y) * scale.y;
        return {origin.x + cosine * x - sine * y, origin.y + sine * x + cosine * y};
    }
    // A length of the collider (a radius) at the object's larger scale.
    float length(float local) const;
    float turn() const;
    // Makes one shape of the collider on the body with the collider's material.
    void add(const b2Shape& shape) const;
    // A convex polygon of these body points; one the object's scale made too small or thin for
    // the simulation is left out.
    void addPolygon(const b2Vec2* points, int count) const;
};

} // namespace physics

namespace physics {

// What a link is made between: its two bodies (the world's fixed one for none) and its anchors in
// each body's local units.
struct LinkEnds {
    b2World& world;
    b2Body* a;
    b2Body* b;
    b2Vec2 localA;
    b2Vec2 localB;
    bool collide;
    b2Body* ground;

    // The definition's common part.
    void fill(b2JointDef& def) const {
        def.bodyA = a;
        def.bodyB = b;
        def.collideConnected = collide;
    }
    b2Vec2 worldA() const { return a->GetWorldPoint(localA); }
    b2Vec2 worldB() const { return b->GetWorldPoint(localB); }
    float referenceAngle() const { return b->GetAngle() - a->GetAngle(); }
};

// A spring's stiffness and damping from its frequency and damping ratio, as the simulation wants
// them; no spring at 0 Hz.
void springOf(float hertz, float ratio, const b2Body* a, const b2Body* b, float& stiffness, float& damping);
void turnSpringOf(float hertz, float ratio, const b2Body* a, const b2Body* b, float& stiffness, float& damping);

} // namespace physics
