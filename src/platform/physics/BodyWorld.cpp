/*
 * Connects Box2D to the engine: Native holds the b2World and receives its callbacks, and BodyWorld
 * drives it from two frame hooks. Layer checks go from Box2D back to the layer matrix, while
 * contacts go into a queue and reach listeners only when the step delivers them at its end.
 * Bodies, colliders and links sit in lists of plain pointers, so they must be removed before they
 * are destroyed. The step relies on its order: moves by scripts go in, the world advances, results
 * go out, listeners run last.
 */
#include "platform/physics/BodyWorld.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/HitShape.h"
#include "platform/physics/ContactQueue.h"
#include "platform/physics/DebugOverlay.h"
#include "platform/physics/Link.h"
#include "platform/physics/Native.h"

namespace physics {

namespace {

// The solver's passes per step: enough for stacks of a few dozen boxes to stand.
constexpr int32 kVelocityPasses = 8;
constexpr int32 kPositionPasses = 3;

// Where a contact is: the mean of its points, or (a sensor's, which has none) the middle of the
// other shape's bounds.
b2Vec2 contactPoint(b2Contact* contact, const b2WorldManifold& manifold, int points) {
    // Also keeps the division below away from zero.
    if (points == 0) {
        b2Fixture* f = contact->GetFixtureB();
        return f->GetAABB(contact->GetChildIndexB()).GetCenter();
    }
    b2Vec2 sum{0, 0};
    for (int i = 0; i < points; ++i) sum += manifold.points[i];
    return (1.0f / static_cast<float>(points)) * sum;
}

} // namespace

// ---- the simulation's callbacks ----

BodyWorld::Native::Native(BodyWorld& world_) : owner(world_), world({0.0f, -9.81f}) {
    // Native is contact listener, contact filter and destruction listener in one, so Box2D calls
    // back into the methods below.
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    // A default b2BodyDef describes a static body at the origin, so the ground never moves.
    b2BodyDef def;
    ground = world.CreateBody(&def);
}

// BodyWorld declares contacts_ after native_, so the queue is already destroyed when this runs. A
// contact reported from here on would reach it through the owner.
BodyWorld::Native::~Native() {
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
}

// Replaces Box2D's default test, so category bits, mask bits and group indices on fixtures have no
// say here. Box2D does not ask again for an existing contact until its fixture is refiltered,
// hence refilterChangedLayers.
bool BodyWorld::Native::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return owner.layers().collides(colliderOf(a)->layer(), colliderOf(b)->layer());
}

// Runs while Box2D has the world locked, when bodies and fixtures may not be made or destroyed, so
// the contact is only noted.
void BodyWorld::Native::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const int points = sensor ? 0 : contact->GetManifold()->pointCount;
    const b2Vec2 point = contactPoint(contact, manifold, points);
    const b2Vec2 normal = points > 0 ? manifold.normal : b2Vec2(0, 0);
    // The velocity of A relative to B at the contact point. The normal points from A to B, so
    // approaching gives a positive product: A at (3, 0) against a resting B with normal (1, 0)
    // gives 3. Separating gives a negative one, which is raised to 0; a sensor's zero normal gives
    // 0 too.
    const b2Vec2 closing =
        fa->GetBody()->GetLinearVelocityFromWorldPoint(point) - fb->GetBody()->GetLinearVelocityFromWorldPoint(point);
    owner.contacts().begin(*colliderOf(fa), *colliderOf(fb), sensor, ours(point), ours(normal),
                           std::max(0.0f, b2Dot(closing, normal)));
}

// Box2D also calls this outside a step, when a touching fixture is destroyed; the note then waits
// in the queue for the next delivery.
void BodyWorld::Native::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const b2Vec2 point = fb->GetAABB(contact->GetChildIndexB()).GetCenter();
    owner.contacts().end(*colliderOf(fa), *colliderOf(fb), fa->IsSensor() || fb->IsSensor(), ours(point));
}

// Box2D calls this for a joint it destroys along with one of its bodies, not for a joint destroyed
// directly.
void BodyWorld::Native::SayGoodbye(b2Joint* joint) {
    if (Link* link = linkOf(joint)) link->simGone();
}

// ---- the service ----

BodyWorld& BodyWorld::install(engine::Engine& engine) { return engine.services().emplace<BodyWorld>(engine); }

BodyWorld& BodyWorld::of(engine::Engine& engine) { return engine.services().get<BodyWorld>(); }

BodyWorld::BodyWorld(engine::Engine& engine)
    : engine_(engine),
      native_(std::make_unique<Native>(*this)),
      contacts_(std::make_unique<ContactQueue>()),
      overlay_(std::make_unique<DebugOverlay>(*this)) {
    stepHook_ = engine.addFrameHook(engine::FrameStage::FixedStep,
                                    [this] { step(static_cast<float>(engine_.time().fixedDeltaTime())); });
    smoothHook_ = engine.addFrameHook(engine::FrameStage::AfterFixedSteps,
                                      [this] { smooth(static_cast<float>(engine_.time().fixedStepProgress())); });
}

// The hooks captured this object's address, so they must be gone before it is.
BodyWorld::~BodyWorld() {
    engine_.removeFrameHook(stepHook_);
    engine_.removeFrameHook(smoothHook_);
}

engine::Vector2 BodyWorld::gravity() const { return ours(native_->world.GetGravity()); }

void BodyWorld::setGravity(engine::Vector2 g) { native_->world.SetGravity(physics::sim(g)); }

void BodyWorld::add(Body& body) { bodies_.push_back(&body); }
// Erasing keeps the remaining entries in their order, which the fixed order of stepping depends
// on.
void BodyWorld::remove(Body& body) { std::erase(bodies_, &body); }
void BodyWorld::add(HitShape& collider) { colliders_.push_back(&collider); }
void BodyWorld::remove(HitShape& collider) { std::erase(colliders_, &collider); }
void BodyWorld::add(Link& link) { links_.push_back(&link); }
void BodyWorld::remove(Link& link) { std::erase(links_, &link); }

void BodyWorld::reattachColliders(const engine::GameObject& object) {
    // Collected first, so that reattaching runs outside the walk over colliders_.
    std::vector<HitShape*> moving;
    for (HitShape* c : colliders_) {
        if (c->transform() == object.transform() || c->transform()->isChildOf(object.transform())) moving.push_back(c);
    }
    for (HitShape* c : moving) c->reattachIfNeeded();
}

// ---- stepping ----

void BodyWorld::refilterChangedLayers() {
    // Generations are compared for difference, so several matrix changes between two steps cost
    // one refilter of each collider.
    const bool matrixChanged = appliedLayerGeneration_ != layers_.generation();
    appliedLayerGeneration_ = layers_.generation();
    for (HitShape* c : colliders_) {
        if (matrixChanged || c->layerChanged()) c->refilter();
    }
}

void BodyWorld::carryMovedObjects() {
    for (Body* b : bodies_) {
        if (b->objectMoved()) b->carryToObject();
    }
    for (HitShape* c : colliders_) {
        if (c->ownBody() && c->objectMoved()) c->carryOwnBody();
    }
}

void BodyWorld::moveObjects() {
    for (Body* b : bodies_) {
        const b2Body* body = physics::sim(b->sim());
        // Static and sleeping bodies have no new place to write. The simulated body is read
        // unchecked, so a body in the list must have one.
        if (body->GetType() != b2_staticBody && body->IsAwake() && body->IsEnabled()) b->placeObject();
    }
}

// Links are built after moved objects have carried their bodies along, and noteStepStart also
// comes after that, so it sees a moved body at its new place. Delivery comes last: listeners find
// objects placed, the step counted and the world unlocked.
void BodyWorld::step(float seconds) {
    refilterChangedLayers();
    carryMovedObjects();
    for (Link* l : links_) l->buildIfReady();
    for (Body* b : bodies_) b->noteStepStart();
    native_->world.Step(seconds, kVelocityPasses, kPositionPasses);
    ++steps_;
    moveObjects();
    contacts_->deliver();
}

void BodyWorld::smooth(float progress) {
    for (Body* b : bodies_) {
        if (!b->smooth()) continue;
        const b2Body* body = physics::sim(b->sim());
        // Sleeping bodies are not skipped here, unlike in moveObjects, so one that fell asleep in
        // the last step is still drawn through to its final place.
        if (body->GetType() != b2_staticBody && body->IsEnabled()) b->placeObjectBetween(progress);
    }
}

} // namespace physics
