/*
 * Drags one body towards a world point through a Box2D mouse joint, whose other body is the
 * world's ground. Force and spring settings live in fields, read by create and pushed to a live
 * joint by tune; the target goes to the joint directly.
 */
#include "platform/physics/TargetLink.h"

#include <cmath>

#include "platform/physics/Native.h"

namespace physics {

namespace {

b2MouseJoint* pull(SimLink* link) { return static_cast<b2MouseJoint*>(physics::sim(link)); }

// A negative setting scales with mass: a body of mass 2 gets 2,000. The mass is read when create
// or tune runs.
float forceFor(float maxForce, const b2Body* body) { return maxForce >= 0 ? maxForce : 1000.0f * body->GetMass(); }

} // namespace

engine::Vector2 TargetLink::target() const { return sim() ? ours(pull(sim())->GetTarget()) : target_; }

void TargetLink::setTarget(engine::Vector2 world) {
    require(std::isfinite(world.x) && std::isfinite(world.y), "a target link's target must be two finite numbers");
    target_ = world;
    targetSet_ = true;
    if (sim()) pull(sim())->SetTarget(physics::sim(world));
}

void TargetLink::setMaxForce(float force) {
    require(std::isfinite(force), "a target link's greatest force must be a finite number");
    maxForce_ = force;
    tune();
}

void TargetLink::setSpringHertz(float hertz) {
    hertz_ = checkedNumber(hertz, "spring frequency", 0);
    tune();
}

void TargetLink::setSpringDamping(float ratio) {
    ratio_ = checkedNumber(ratio, "spring damping", 0);
    tune();
}

SimLink* TargetLink::create(const LinkEnds& ends) {
    // The simulation's pull holds the world first and the dragged body second.
    b2MouseJointDef def;
    def.bodyA = ends.ground;
    def.bodyB = ends.a;
    // Without a target the anchor's present place is used, so the link starts with no pull.
    // Storing it as set means a joint made again later keeps this target instead of taking the
    // anchor's new place.
    def.target = targetSet_ ? physics::sim(target_) : ends.worldA();
    target_ = ours(def.target);
    targetSet_ = true;
    def.maxForce = forceFor(maxForce_, ends.a);
    springOf(hertz_, ratio_, ends.ground, ends.a, def.stiffness, def.damping);
    return handle(ends.world.CreateJoint(&def));
}

void TargetLink::tune() {
    if (!sim()) return;
    b2MouseJoint* joint = pull(sim());
    // The dragged body is B in the joint, as create laid it out.
    joint->SetMaxForce(forceFor(maxForce_, joint->GetBodyB()));
    float stiffness = 0, damping = 0;
    springOf(hertz_, ratio_, joint->GetBodyA(), joint->GetBodyB(), stiffness, damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

} // namespace physics
