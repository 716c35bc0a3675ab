/*
 * Binds a game object to a Box2D body, created by build() and destroyed by tearDown(). Settings
 * are stored in fields and passed on to the simulation when a body exists, so they can be made
 * beforehand. Places flow both ways: carryToObject() moves the body to the object's transform,
 * while placeObject() and placeObjectBetween() write the body's place to the object. remember()
 * records the transform after each of these, which lets objectMoved() tell outside changes from
 * the body's own. Angles are degrees at the interface and radians inside Box2D.
 */
#include "platform/physics/Body.h"

#include <cmath>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/HitShape.h"
#include "platform/physics/Native.h"
#include "platform/physics/BodyWorld.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

using engine::Vector2;

namespace {

b2BodyType typeOf(Body::Kind kind) {
    switch (kind) {
    case Body::Kind::Dynamic: return b2_dynamicBody;
    case Body::Kind::Kinematic: return b2_kinematicBody;
    case Body::Kind::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

void requireFinite(float value, const char* what) {
    if (!std::isfinite(value))
        throw std::invalid_argument(std::string("a body's ") + what + " must be a finite number");
}

void requireFromZero(float value, const char* what) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(value) || value < 0) {
        throw std::invalid_argument(std::string("a body's ") + what + " is a number from 0 up, not " +
                                    numberText(value));
    }
}

void requireFinite(Vector2 v, const char* what) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw std::invalid_argument(std::string("a body's ") + what + " must be two finite numbers");
}

// The object's turn about z in the world, degrees.
float worldTurn(const engine::Transform& t) {
    // Local z angles are added up the parent chain without wrapping: 30 under a parent at 45 gives
    // 75, and sums may pass 360.
    float turn = t.localEulerAngles().z;
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) turn += p->localEulerAngles().z;
    return turn;
}

} // namespace

// Covers a body destroyed without onDestroy(); after onDestroy() the handle is already null and
// this does nothing.
Body::~Body() { tearDown(); }

// ---- life ----

void Body::onCreate() { build(); }

void Body::onActivate() {
    // A disabled Box2D body stays in the world with its settings but neither moves nor collides.
    if (sim_) physics::sim(sim_)->SetEnabled(true);
}

void Body::onDeactivate() {
    if (sim_) physics::sim(sim_)->SetEnabled(false);
}

void Body::onDestroy() { tearDown(); }

void Body::build() {
    if (sim_) return;
    world_ = &BodyWorld::of(gameObject()->engine());
    const engine::Transform& t = *transform();
    const engine::Vector3 p = t.position();
    b2BodyDef def;
    def.type = typeOf(kind_);
    def.position = {p.x, p.y};
    def.angle = worldTurn(t) * kRadiansPerDegree;
    // Velocity and spin set before the body existed take effect here.
    def.linearVelocity = physics::sim(pendingVelocity_);
    def.angularVelocity = pendingSpin_ * kRadiansPerDegree;
    def.linearDamping = moveDamping_;
    def.angularDamping = turnDamping_;
    def.fixedRotation = turnLocked_;
    def.bullet = continuous_;
    def.allowSleep = sleepAllowed_;
    def.gravityScale = gravityFactor_;
    // Leads from the Box2D body back to this object, whose address must therefore stay the same
    // until tearDown().
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    b2Body* body = world_->native().world.CreateBody(&def);
    sim_ = handle(body);
    // Start and current place are made equal, so blending before the first noteStepStart() doesn't
    // sweep in from an old place.
    previousPosition_ = {p.x, p.y};
    previousAngle_ = def.angle;
    remember();
    world_->add(*this);
    world_->reattachColliders(*gameObject());
    // Comes after the colliders are reattached because the mass is worked out from the shapes on
    // the body.
    applyMass();
}

void Body::tearDown() {
    if (!sim_) return;
    b2Body* body = physics::sim(sim_);
    // The colliders on it move to the next body up (or become fixed) once it is gone: their
    // shapes go first, so that none is left pointing into the destroyed body.
    std::vector<HitShape*> carried;
    // The colliders are gathered into a list of their own first, so detaching them doesn't disturb
    // the loop over the world's collection.
    for (HitShape* c : world_->colliders()) {
        if (c->body() == this) carried.push_back(c);
    }
    for (HitShape* c : carried) c->detachShapes();
    // Cleared before the body is destroyed, so methods called from here on see no body and a
    // second tearDown() returns at once.
    sim_ = nullptr;
    world_->remove(*this);
    world_->native().world.DestroyBody(body);
    for (HitShape* c : carried) c->rebuild();
}

// ---- kind and mass ----

void Body::setKind(Kind kind) {
    kind_ = kind;
    if (!sim_) return;
    // SetType makes Box2D recompute the mass from the shapes, which drops a mass or centre set by
    // hand; applyMass() puts them back.
    physics::sim(sim_)->SetType(typeOf(kind));
    applyMass();
}

void Body::applyMass() {
    if (!sim_) return;
    b2Body* body = physics::sim(sim_);
    // Starts again from the shapes each time, so repeated calls don't scale an already scaled
    // inertia.
    body->ResetMassData();
    // Box2D takes mass data for dynamic bodies only, and without a set mass or centre the shapes'
    // values stand.
    if (kind_ != Kind::Dynamic || (!massSet_ && !centreSet_)) return;
    b2MassData shapes;
    body->GetMassData(&shapes);
    // Inertia about the shapes' own centre, scaled with the mass the script set.
    const float shapeMass = shapes.mass;
    const b2Vec2 shapeCentre = shapes.center;
    // Box2D gives inertia about the body's origin. Taking off mass times squared distance moves it
    // to the centre of mass: mass 2, centre (1, 0) and inertia 5 leave 3.
    const float centroidInertia = shapes.I - shapeMass * b2Dot(shapeCentre, shapeCentre);
    b2MassData set;
    set.mass = massSet_ ? setMass_ : shapeMass;
    set.center = centreSet_ ? physics::sim(setCentre_) : shapeCentre;
    // Doubling that mass to 4 scales the 3 to 6. Shapes without mass give no ratio to scale by, so
    // the inertia is 0.
    const float scaledInertia = shapeMass > 0 ? centroidInertia * (set.mass / shapeMass) : 0;
    // SetMassData expects inertia about the origin again, so the offset returns with the new mass
    // and centre: 6 + 4 * 1 = 10.
    set.I = scaledInertia + set.mass * b2Dot(set.center, set.center);
    body->SetMassData(&set);
}

void Body::refreshMass() { applyMass(); }

// Without a body there are no shapes to weigh, so this gives the mass set by hand, or 0.
float Body::mass() const { return sim_ ? physics::sim(sim_)->GetMass() : (massSet_ ? setMass_ : 0); }

void Body::setMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0)
        throw std::invalid_argument("a body's mass is a number above 0, not " + numberText(mass));
    setMass_ = mass;
    massSet_ = true;
    applyMass();
}

Vector2 Body::centre() const { return sim_ ? ours(physics::sim(sim_)->GetLocalCenter()) : setCentre_; }

void Body::setCentre(Vector2 local) {
    requireFinite(local, "centre");
    setCentre_ = local;
    centreSet_ = true;
    applyMass();
}

// Only the flags are cleared; the stored numbers stay but applyMass() no longer reads them.
void Body::useShapeMass() {
    massSet_ = false;
    centreSet_ = false;
    applyMass();
}

float Body::inertia() const {
    if (!sim_) return 0;
    const b2Body* body = physics::sim(sim_);
    const b2Vec2 c = body->GetLocalCenter();
    // Box2D's figure is about the body's origin, so the offset part is taken off to give inertia
    // about the centre of mass.
    return body->GetInertia() - body->GetMass() * b2Dot(c, c);
}

// ---- settings ----

void Body::setGravityFactor(float factor) {
    // The check comes before the field is written, so a refused value leaves the old setting in
    // place. The other checked setters follow the same order.
    requireFinite(factor, "gravity factor");
    gravityFactor_ = factor;
    if (sim_) physics::sim(sim_)->SetGravityScale(factor);
}

void Body::setMoveDamping(float damping) {
    requireFromZero(damping, "move damping");
    moveDamping_ = damping;
    if (sim_) physics::sim(sim_)->SetLinearDamping(damping);
}

void Body::setTurnDamping(float damping) {
    requireFromZero(damping, "turn damping");
    turnDamping_ = damping;
    if (sim_) physics::sim(sim_)->SetAngularDamping(damping);
}

void Body::setTurnLocked(bool locked) {
    turnLocked_ = locked;
    if (sim_) physics::sim(sim_)->SetFixedRotation(locked);
}

void Body::setContinuous(bool on) {
    continuous_ = on;
    // A Box2D bullet gets continuous collision against other moving bodies too, at extra cost.
    if (sim_) physics::sim(sim_)->SetBullet(on);
}

void Body::setSleepAllowed(bool allowed) {
    sleepAllowed_ = allowed;
    if (sim_) physics::sim(sim_)->SetSleepingAllowed(allowed);
}

bool Body::asleep() const { return sim_ && !physics::sim(sim_)->IsAwake(); }

void Body::setAsleep(bool asleep) {
    // Putting a Box2D body to sleep also clears its velocity, spin and gathered forces.
    if (sim_) physics::sim(sim_)->SetAwake(!asleep);
}

// ---- motion ----

Vector2 Body::velocity() const { return sim_ ? ours(physics::sim(sim_)->GetLinearVelocity()) : pendingVelocity_; }

void Body::setVelocity(Vector2 v) {
    requireFinite(v, "velocity");
    // Kept even when a body exists, so a body built again later starts with the last velocity set
    // here, not the last one simulated.
    pendingVelocity_ = v;
    if (sim_) physics::sim(sim_)->SetLinearVelocity(physics::sim(v));
}

float Body::spin() const { return sim_ ? physics::sim(sim_)->GetAngularVelocity() * kDegreesPerRadian : pendingSpin_; }

void Body::setSpin(float degreesPerSecond) {
    requireFinite(degreesPerSecond, "spin");
    pendingSpin_ = degreesPerSecond;
    if (sim_) physics::sim(sim_)->SetAngularVelocity(degreesPerSecond * kRadiansPerDegree);
}

Vector2 Body::velocityAt(Vector2 world) const {
    // The body's answer includes the part its spin adds at that point; without a body only the
    // pending velocity is given.
    return sim_ ? ours(physics::sim(sim_)->GetLinearVelocityFromWorldPoint(physics::sim(world))) : pendingVelocity_;
}

Vector2 Body::position() const {
    if (sim_) return ours(physics::sim(sim_)->GetPosition());
    const engine::Vector3 p = transform()->position();
    return {p.x, p.y};
}

float Body::angle() const {
    // Box2D doesn't wrap angles, so two full turns read as 720.
    return sim_ ? physics::sim(sim_)->GetAngle() * kDegreesPerRadian : worldTurn(*transform());
}

Vector2 Body::worldCentre() const { return sim_ ? ours(physics::sim(sim_)->GetWorldCenter()) : position(); }

void Body::push(Vector2 force) {
    requireFinite(force, "force");
    // The true argument wakes a sleeping body, which would otherwise ignore the force. Without a
    // body the force is checked and then dropped, and the other pushes and kicks do the same.
    if (sim_) physics::sim(sim_)->ApplyForceToCenter(physics::sim(force), true);
}

void Body::pushAt(Vector2 force, Vector2 world) {
    requireFinite(force, "force");
    requireFinite(world, "point of force");
    // A force whose line misses the centre of mass turns the body as well.
    if (sim_) physics::sim(sim_)->ApplyForce(physics::sim(force), physics::sim(world), true);
}

void Body::twist(float torque) {
    requireFinite(torque, "torque");
    if (sim_) physics::sim(sim_)->ApplyTorque(torque, true);
}

void Body::kick(Vector2 impulse) {
    requireFinite(impulse, "impulse");
    // An impulse changes the velocity at once, whereas a force acts over the next step.
    if (sim_) physics::sim(sim_)->ApplyLinearImpulseToCenter(physics::sim(impulse), true);
}

void Body::kickAt(Vector2 impulse, Vector2 world) {
    requireFinite(impulse, "impulse");
    requireFinite(world, "point of impulse");
    if (sim_) physics::sim(sim_)->ApplyLinearImpulse(physics::sim(impulse), physics::sim(world), true);
}

void Body::kickTurn(float impulse) {
    requireFinite(impulse, "turning impulse");
    if (sim_) physics::sim(sim_)->ApplyAngularImpulse(impulse, true);
}

// ---- the object ----

void Body::remember() {
    const engine::Transform& t = *transform();
    writtenParent_ = t.parent();
    // The local place is recorded, not the world one, so a moving parent alone doesn't make
    // objectMoved() true.
    writtenLocal_ = t.localPosition();
    writtenTurn_ = t.localEulerAngles().z;
}

bool Body::objectMoved() const {
    const engine::Transform& t = *transform();
    // Exact comparison works because the recorded values were read back from the transform itself.
    // A change of parent counts as a move even with equal local values.
    return t.parent() != writtenParent_ || t.localPosition() != writtenLocal_ || t.localEulerAngles().z != writtenTurn_;
}

void Body::carryToObject() {
    if (!sim_) return;
    const engine::Transform& t = *transform();
    const engine::Vector3 p = t.position();
    b2Body* body = physics::sim(sim_);
    // This is a jump, not a motion: the velocity stays as it was and nothing on the way is hit.
    body->SetTransform({p.x, p.y}, worldTurn(t) * kRadiansPerDegree);
    // A sleeping body would otherwise hang at its new place without falling or reacting.
    body->SetAwake(true);
    // Marks this place as known, so the same move isn't reported again.
    remember();
}

void Body::noteStepStart() {
    // Uses the body without a check, so it must exist; placeObject() and placeObjectBetween() need
    // the same.
    const b2Body* body = physics::sim(sim_);
    previousPosition_ = ours(body->GetPosition());
    previousAngle_ = body->GetAngle();
}

void Body::writePlace(Vector2 position, float degrees) {
    engine::Transform& t = *transform();
    const engine::Vector3 at = t.position();
    // The simulation is flat, so the object's own depth is kept.
    t.setPosition({position.x, position.y, at.z});
    // The body's angle is a world angle, so the parents' turn comes off: 75 under a parent at 45
    // is written as 30.
    const float parentTurn = t.parent() ? worldTurn(*t.parent()) : 0;
    const engine::Vector3 euler = t.localEulerAngles();
    if (euler.z != degrees - parentTurn) t.setLocalEulerAngles({euler.x, euler.y, degrees - parentTurn});
    // Without this, objectMoved() would take the body's own write for a move from outside.
    remember();
}

void Body::placeObject() {
    const b2Body* body = physics::sim(sim_);
    writePlace(ours(body->GetPosition()), body->GetAngle() * kDegreesPerRadian);
}

void Body::placeObjectBetween(float progress) {
    const b2Body* body = physics::sim(sim_);
    const Vector2 now = ours(body->GetPosition());
    // Progress 0 is the place at the start of the step and 1 the current one: from x 2 to x 4,
    // 0.25 gives 2.5. Only the object is placed there; the body stays where it is.
    const Vector2 at = previousPosition_ + (now - previousPosition_) * progress;
    // Plain blending is enough because the angles aren't wrapped, so there is no jump at a full
    // turn.
    const float angle = previousAngle_ + (body->GetAngle() - previousAngle_) * progress;
    writePlace(at, angle * kDegreesPerRadian);
}

} // namespace physics
