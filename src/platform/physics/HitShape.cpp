/*
 * Ties a collider component to its fixtures in the simulation. build finds the nearest simulated
 * body up the hierarchy, or makes a static one, and passes a Placement to addShapes, whose shapes
 * become fixtures listed in shapes_. carrier_ is the body that holds them and is null while the
 * collider is detached; ownBody_ is set only when the collider made that body itself. Changes of
 * outline or offset rebuild the fixtures, changes of material are written to them in place, and
 * tearDown undoes build.
 */
#include "platform/physics/HitShape.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Body.h"
#include "platform/physics/Native.h"
#include "platform/physics/BodyWorld.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

using engine::Vector2;

namespace {

// Degrees, summed up the parents and not wrapped: 350 under a parent at 20 gives 370.
float worldTurn(const engine::Transform& t) {
    float turn = t.localEulerAngles().z;
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) turn += p->localEulerAngles().z;
    return turn;
}

void requireMaterial(float value, const char* what) {
    // NaN compares false with 0, so the finite test is what refuses it.
    if (!std::isfinite(value) || value < 0) {
        throw std::invalid_argument(std::string("a collider's ") + what + " is a number from 0 up, not " +
                                    numberText(value));
    }
}

} // namespace

// ---- placement ----

float HitShape::Placement::length(float local) const {
    // Takes the larger scale by size, so mirroring does not make a length negative: 0.5 at a scale
    // of (-3, 2) gives 1.5.
    return local * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

float HitShape::Placement::turn() const { return std::atan2(sine, cosine); }

void HitShape::Placement::add(const b2Shape& shape) const {
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = collider.friction();
    def.restitution = collider.restitution();
    def.density = collider.density();
    def.isSensor = collider.sensor();
    // The fixture carries the collider's address, so it must not outlive the collider; the
    // destructor tears down for that reason.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    // CreateFixture copies the shape, so callers may pass one from their own stack.
    collider.shapes_.push_back(handle(body->CreateFixture(&def)));
}

void HitShape::Placement::addPolygon(const b2Vec2* points, int count) const {
    std::vector<Vector2> placed;
    for (int i = 0; i < count; ++i) placed.push_back(ours(points[i]));
    // Checked again after placing, since the object's scale may have flattened an outline that was
    // convex in local units. The polygon is then left out without an error.
    if (!convexOutlineFault(placed).empty()) return;
    b2PolygonShape shape;
    shape.Set(points, count);
    add(shape);
}

// ---- life ----

HitShape::~HitShape() { tearDown(); }

void HitShape::require(bool ok, const std::string& message) {
    if (!ok) throw std::invalid_argument(message);
}

void HitShape::onCreate() {}

void HitShape::onActivate() { build(); }

void HitShape::onDeactivate() { tearDown(); }

void HitShape::onDestroy() { tearDown(); }

// Starts at the collider's own object. A Body without a simulated body is passed over, and the
// search goes on upwards.
Body* HitShape::findBody() const {
    for (const engine::Transform* t = transform(); t; t = t->parent()) {
        for (Body* b : t->gameObject()->getComponents<Body>()) {
            if (b->sim()) return b;
        }
    }
    return nullptr;
}

Body* HitShape::body() const { return body_.get(); }

void HitShape::build() {
    if (carrier_) return;
    // rebuild leaves world_ set, so the collider registers and takes a sequence number once, until
    // tearDown clears it.
    if (!world_) {
        world_ = &BodyWorld::of(gameObject()->engine());
        sequence_ = world_->nextSequence();
        world_->add(*this);
    }
    b2World& w = world_->native().world;
    const engine::Transform& t = *transform();
    const engine::Vector3 p = t.position();
    const engine::Vector3 s = t.worldScale();
    Body* body = findBody();
    body_ = body;
    b2Body* carrier = nullptr;
    b2Vec2 origin{0, 0};
    float turn = 0;
    if (body) {
        carrier = physics::sim(body->sim());
        const engine::Transform& bt = *body->transform();
        const engine::Vector3 bp = bt.position();
        const float bodyTurn = worldTurn(bt) * kRadiansPerDegree;
        const b2Rot back(-bodyTurn);
        // Turning the difference back by the body's angle gives the place in the body's frame:
        // with the body at (1, 0) turned 90 degrees and the collider at (1, 2), the difference (0,
        // 2) becomes (2, 0).
        origin = b2Mul(back, b2Vec2(p.x - bp.x, p.y - bp.y));
        turn = worldTurn(t) * kRadiansPerDegree - bodyTurn;
    } else {
        // This body stands at the object's own place and angle, so origin and turn stay zero.
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = {p.x, p.y};
        def.angle = worldTurn(t) * kRadiansPerDegree;
        carrier = w.CreateBody(&def);
        ownBody_ = handle(carrier);
    }
    carrier_ = handle(carrier);
    layer_ = gameObject()->layer();
    remember();
    const Placement place{*this, carrier, origin, std::cos(turn), std::sin(turn), {s.x, s.y}, offset_};
    addShapes(place);
    // Comes after addShapes, as the mass has to count the new fixtures.
    if (body) body->refreshMass();
}

void HitShape::detachShapes() {
    if (!carrier_) return;
    b2Body* carrier = physics::sim(carrier_);
    for (SimShape* shape : shapes_) carrier->DestroyFixture(physics::sim(shape));
    shapes_.clear();
    // When ownBody_ is set it is the same body as carrier, so it goes too; a Body's simulated body
    // only loses the fixtures.
    if (ownBody_) world_->native().world.DestroyBody(carrier);
    ownBody_ = nullptr;
    carrier_ = nullptr;
}

void HitShape::tearDown() {
    // Deactivation, destruction and the destructor all lead here; once world_ is null, a further
    // call does nothing.
    if (!world_) return;
    const bool hadShapes = carrier_ != nullptr;
    detachShapes();
    if (hadShapes) {
        if (Body* b = body_.get(); b && b->sim()) b->refreshMass();
    }
    body_ = nullptr;
    world_->remove(*this);
    world_ = nullptr;
}

void HitShape::rebuild() {
    if (!world_ || !enabledAndActive()) return;
    Body* keep = body_.get();
    const bool hadShapes = carrier_ != nullptr;
    detachShapes();
    // The body that loses the shapes is refreshed before build, which may attach them to another
    // one.
    if (hadShapes && keep && keep->sim()) keep->refreshMass();
    build();
}

void HitShape::reattachIfNeeded() {
    if (!carrier_) return;
    // The nearest simulated body can change when a parent changes or a Body comes or goes; the
    // fixtures then have to move to the new one.
    if (findBody() != body_.get()) rebuild();
}

void HitShape::outlineChanged() {
    // A detached collider needs no work: its next build reads the stored values.
    if (carrier_) rebuild();
}

// ---- material ----

void HitShape::applyMaterial() {
    for (SimShape* shape : shapes_) {
        b2Fixture* f = physics::sim(shape);
        f->SetFriction(friction_);
        f->SetRestitution(restitution_);
        f->SetDensity(density_);
        f->SetSensor(sensor_);
    }
    // In Box2D SetDensity leaves the body's mass as it was, so the mass is refreshed once after
    // the loop.
    if (Body* b = body_.get(); b && carrier_) b->refreshMass();
}

void HitShape::setOffset(Vector2 offset) {
    require(std::isfinite(offset.x) && std::isfinite(offset.y), "a collider's offset must be two finite numbers");
    offset_ = offset;
    outlineChanged();
}

void HitShape::setFriction(float friction) {
    requireMaterial(friction, "friction");
    friction_ = friction;
    applyMaterial();
}

void HitShape::setRestitution(float restitution) {
    requireMaterial(restitution, "restitution");
    restitution_ = restitution;
    applyMaterial();
}

void HitShape::setDensity(float density) {
    requireMaterial(density, "density");
    density_ = density;
    applyMaterial();
}

void HitShape::setSensor(bool on) {
    sensor_ = on;
    applyMaterial();
}

// ---- layers and places ----

bool HitShape::layerChanged() const { return carrier_ && gameObject()->layer() != layer_; }

void HitShape::refilter() {
    layer_ = gameObject()->layer();
    // Refilter makes Box2D ask the contact filter again about pairs it has already judged.
    for (SimShape* shape : shapes_) physics::sim(shape)->Refilter();
}

void HitShape::remember() {
    const engine::Transform& t = *transform();
    writtenParent_ = t.parent();
    writtenLocal_ = t.localPosition();
    writtenTurn_ = t.localEulerAngles().z;
}

bool HitShape::objectMoved() const {
    const engine::Transform& t = *transform();
    // Exact comparison is enough, because the remembered values are plain copies of what the
    // transform gave.
    return t.parent() != writtenParent_ || t.localPosition() != writtenLocal_ || t.localEulerAngles().z != writtenTurn_;
}

void HitShape::carryOwnBody() {
    if (!ownBody_) return;
    const engine::Transform& t = *transform();
    const engine::Vector3 p = t.position();
    // The fixtures move with their body, so a change of place or angle needs no rebuild.
    physics::sim(ownBody_)->SetTransform({p.x, p.y}, worldTurn(t) * kRadiansPerDegree);
    remember();
}

// ---- the pointer ----

bool HitShape::containsPoint(Vector2 world) const {
    const Body* body = body_.get();
    if (!carrier_ || (!ownBody_ && !body)) return false;
    // As the carrying object is placed now (which a smoothed body's object is, between steps),
    // not where the last step left the body.
    const engine::Transform& ct = ownBody_ ? *transform() : *body->transform();
    const engine::Vector3 p = ct.position();
    const b2Transform placed({p.x, p.y}, b2Rot(worldTurn(ct) * kRadiansPerDegree));
    for (SimShape* shape : shapes_) {
        // TestPoint takes the body's placement as an argument, so the object's current one can
        // stand in for the simulation's. It is false for edges and chains, which have no inside.
        if (physics::sim(shape)->GetShape()->TestPoint(placed, physics::sim(world))) return true;
    }
    return false;
}

bool HitShape::containsWorldPoint(Vector2 world) const {
    // Asks each collider on the object, not just this one, so a point within one of them counts
    // for them all.
    for (const HitShape* c : gameObject()->getComponents<HitShape>()) {
        if (c->containsPoint(world)) return true;
    }
    return false;
}

} // namespace physics
