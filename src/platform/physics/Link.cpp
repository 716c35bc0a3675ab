/*
 * Keeps one Box2D joint in line with a link's settings and with the bodies it joins. Activation
 * enters the link in its world and tries to build; a link whose bodies are not ready stays unbuilt
 * until buildIfReady is called again. A changed anchor, partner or collide flag destroys the joint
 * and builds another, since these go into the joint's definition. Subclasses supply only create,
 * which gets the resolved bodies and anchors.
 */
#include "platform/physics/Link.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/Native.h"
#include "platform/physics/BodyWorld.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

// Both results are zeroed first, so a frequency of 0 gives a rigid link rather than leftover
// numbers; Box2D's helper works the rest out from the two bodies' masses.
void springOf(float hertz, float ratio, const b2Body* a, const b2Body* b, float& stiffness, float& damping) {
    stiffness = 0;
    damping = 0;
    if (hertz > 0) b2LinearStiffness(stiffness, damping, hertz, ratio, a, b);
}

void turnSpringOf(float hertz, float ratio, const b2Body* a, const b2Body* b, float& stiffness, float& damping) {
    stiffness = 0;
    damping = 0;
    if (hertz > 0) b2AngularStiffness(stiffness, damping, hertz, ratio, a, b);
}

Link::~Link() {
    tearDown();
    if (world_) world_->remove(*this);
}

void Link::require(bool ok, const std::string& message) {
    if (!ok) throw std::invalid_argument(message);
}

float Link::checkedNumber(float value, const char* what, float least) {
    // The finite test is needed for NaN, which would pass the comparison: NaN < least is false.
    if (!std::isfinite(value) || value < least) {
        throw std::invalid_argument(std::string("a link's ") + what + " is a number from " + numberText(least) +
                                    " up, not " + numberText(value));
    }
    return value;
}

Body* Link::connected() const { return connected_.get(); }

Body* Link::body() const { return gameObject() ? gameObject()->getComponent<Body>() : nullptr; }

// All checks come before the first assignment, so a refused body leaves the link as it was. A new
// partner also drops the old connected anchor, which was in the former partner's units, and lifts
// the block set by simGone.
void Link::setConnected(Body* other) {
    if (other) {
        require(other != body(), "a link cannot join a body to itself");
        require(&other->gameObject()->engine() == &gameObject()->engine(),
                "a link joins bodies of one physics world: the body of '" + other->gameObject()->path() +
                    "' belongs to another");
    }
    connected_ = other;
    connectedSet_ = other != nullptr;
    connectedAnchorSet_ = false;
    gone_ = false;
    remake();
}

void Link::setAnchor(engine::Vector2 local) {
    require(std::isfinite(local.x) && std::isfinite(local.y), "a link's anchor must be two finite numbers");
    anchor_ = local;
    remake();
}

engine::Vector2 Link::connectedAnchor() const { return connectedAnchor_; }

void Link::setConnectedAnchor(engine::Vector2 at) {
    require(std::isfinite(at.x) && std::isfinite(at.y), "a link's connected anchor must be two finite numbers");
    connectedAnchor_ = at;
    connectedAnchorSet_ = true;
    remake();
}

void Link::setConnectedCollide(bool on) {
    connectedCollide_ = on;
    remake();
}

engine::Vector2 Link::force() const {
    if (!sim_) return {};
    // Box2D keeps the impulse of a step and wants the inverse step to turn it into a force: a step
    // of 0.02 s gives 50.
    const double step = gameObject()->engine().time().fixedDeltaTime();
    return ours(physics::sim(sim_)->GetReactionForce(static_cast<float>(1.0 / step)));
}

void Link::onActivate() {
    // The world is kept through deactivation, so activating again does not add the link twice.
    if (!world_) {
        world_ = &BodyWorld::of(gameObject()->engine());
        world_->add(*this);
    }
    buildIfReady();
}

void Link::onDeactivate() { tearDown(); }

void Link::onDestroy() {
    // The joint goes first, because tearDown reaches the simulation through world_.
    tearDown();
    if (world_) world_->remove(*this);
    world_ = nullptr;
}

// Does nothing unless every condition holds, so it may be called repeatedly. A partner that was
// set but has no simulation body yet means waiting, not falling back to the ground.
void Link::buildIfReady() {
    if (sim_ || gone_ || !world_ || !enabledAndActive()) return;
    Body* own = body();
    if (!own || !own->sim()) return;
    BodyWorld::Native& native = world_->native();
    b2Body* other = native.ground;
    if (connectedSet_) {
        Body* c = connected_.get();
        if (!c || !c->sim()) return;
        other = physics::sim(c->sim());
    }
    b2Body* a = physics::sim(own->sim());
    const b2Vec2 localA = physics::sim(anchor_);
    if (!connectedAnchorSet_) {
        // Takes the anchor's present place into the other body's units. With the first body
        // unturned at (2, 3), an anchor of (1, 0) and the ground at the origin, this gives (3, 3).
        connectedAnchor_ = ours(other->GetLocalPoint(a->GetWorldPoint(localA)));
        connectedAnchorSet_ = true;
    }
    const LinkEnds ends{native.world, a, other, localA, physics::sim(connectedAnchor_), connectedCollide_,
                        native.ground};
    sim_ = create(ends);
    // The joint points back to its link, which is how linkOf finds it.
    physics::sim(sim_)->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
}

// Only forgets the handle: the simulation is already destroying the joint, and tearDown would
// destroy it a second time. The flag then stops buildIfReady until setConnected is called.
void Link::simGone() {
    sim_ = nullptr;
    gone_ = true;
}

void Link::tearDown() {
    if (!sim_) return;
    world_->native().world.DestroyJoint(physics::sim(sim_));
    sim_ = nullptr;
}

void Link::remake() {
    tearDown();
    buildIfReady();
}

} // namespace physics
