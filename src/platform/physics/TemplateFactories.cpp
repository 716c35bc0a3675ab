/*
 * Turns the physics entries of a template into components, by registering one factory per type
 * name. A factory wraps the JSON settings in TemplateFields, adds its component to the object,
 * passes each field through the component's setters and calls finish after the last read.
 * Colliders and links each share a generic factory, given a small reader for what is special to
 * the type. Types that are not offered get factories that throw their reason.
 */
#include "platform/physics/TemplateFactories.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/TemplateFields.h"
#include "platform/physics/Body.h"
#include "platform/physics/HitBox.h"
#include "platform/physics/HitCapsule.h"
#include "platform/physics/HitChain.h"
#include "platform/physics/HitCircle.h"
#include "platform/physics/ContactWatcher.h"
#include "platform/physics/DistanceLink.h"
#include "platform/physics/HitEdge.h"
#include "platform/physics/HingeLink.h"
#include "platform/physics/HitPolygon.h"
#include "platform/physics/RailLink.h"
#include "platform/physics/TargetLink.h"
#include "platform/physics/Unoffered.h"
#include "platform/physics/WeldLink.h"
#include "platform/physics/WheelLink.h"

namespace physics {

namespace {

using bundle::TemplateFields;
using Kind = Body::Kind;

// Most fields are written whether or not the template names them, with the fallbacks given here.
// Mass, centre, velocity and spin are touched only when present, so leaving one out keeps whatever
// a new Body has.
void addBody(engine::GameObject& object, const nlohmann::json& settings, const bundle::AssetResolver& resolver) {
    TemplateFields f(settings, resolver);
    auto* b = object.addComponent<Body>();
    b->setKind(f.choice<Kind>(
        "kind", {{"dynamic", Kind::Dynamic}, {"kinematic", Kind::Kinematic}, {"static", Kind::Static}}, Kind::Dynamic));
    if (f.has("mass")) b->setMass(f.number("mass", 1));
    if (f.has("centre")) b->setCentre(f.vector2("centre", {}));
    b->setGravityFactor(f.number("gravityFactor", 1));
    b->setMoveDamping(f.number("moveDamping", 0));
    b->setTurnDamping(f.number("turnDamping", 0));
    b->setTurnLocked(f.boolean("turnLocked", false));
    b->setContinuous(f.boolean("continuous", false));
    b->setSleepAllowed(f.boolean("sleepAllowed", true));
    b->setSmooth(f.boolean("smooth", false));
    if (f.has("velocity")) b->setVelocity(f.vector2("velocity", {}));
    if (f.has("spin")) b->setSpin(f.number("spin", 0));
    f.finish();
}

// Friction, restitution and density fall back to the collider's current values, so their defaults
// stay with HitShape; offset and sensor have theirs here.
void readMaterial(HitShape& c, TemplateFields& f) {
    c.setOffset(f.vector2("offset", {}));
    c.setFriction(f.number("friction", c.friction()));
    c.setRestitution(f.number("restitution", c.restitution()));
    c.setDensity(f.number("density", c.density()));
    c.setSensor(f.boolean("sensor", false));
}

// Builds the factory for collider type C: its outline is read first, then the material all
// colliders share. The reader is captured by copy because the returned factory is called long
// after the registering function has ended.
template <class C, class Outline>
bundle::ComponentFactoryRegistry::ComponentFactory colliderFactory(Outline readOutline) {
    return [readOutline](engine::GameObject& object, const nlohmann::json& settings,
                         const bundle::AssetResolver& resolver) {
        TemplateFields f(settings, resolver);
        auto* c = object.addComponent<C>();
        readOutline(*c, f);
        readMaterial(*c, f);
        f.finish();
    };
}

void readEnds(Link& l, TemplateFields& f) {
    l.setAnchor(f.vector2("anchor", {}));
    // Set only when named: an absent connectedAnchor is left to the link and not forced to (0, 0).
    if (f.has("connectedAnchor")) l.setConnectedAnchor(f.vector2("connectedAnchor", {}));
    l.setConnectedCollide(f.boolean("connectedCollide", false));
}

// Builds the factory for link type L: the ends all links share, then the type's own settings.
template <class L, class Settings>
bundle::ComponentFactoryRegistry::ComponentFactory linkFactory(Settings readSettings) {
    return [readSettings](engine::GameObject& object, const nlohmann::json& settings,
                          const bundle::AssetResolver& resolver) {
        // Checked before anything is added, so a refused link leaves the object as it was. It also
        // means the object's Body must be added before its links.
        if (!object.getComponent<Body>()) throw std::runtime_error("a link needs a Body on its object");
        TemplateFields f(settings, resolver);
        auto* l = object.addComponent<L>();
        readEnds(*l, f);
        readSettings(*l, f);
        f.finish();
    };
}

void registerColliders(bundle::ComponentFactoryRegistry& r) {
    r.addComponent("HitBox", colliderFactory<HitBox>([](HitBox& c, TemplateFields& f) {
                       // The fallback is the new collider's own size, so a template without one
                       // keeps the class's default. The other outlines do the same.
                       c.setSize(f.vector2("size", c.size()));
                   }));
    r.addComponent("HitCircle", colliderFactory<HitCircle>([](HitCircle& c, TemplateFields& f) {
                       c.setRadius(f.number("radius", c.radius()));
                   }));
    r.addComponent("HitCapsule", colliderFactory<HitCapsule>([](HitCapsule& c, TemplateFields& f) {
                       c.setSize(f.vector2("size", c.size()));
                   }));
    r.addComponent("HitPolygon", colliderFactory<HitPolygon>([](HitPolygon& c, TemplateFields& f) {
                       c.setPoints(f.points("points", c.points()));
                   }));
    r.addComponent("HitEdge", colliderFactory<HitEdge>([](HitEdge& c, TemplateFields& f) {
                       c.setEnds(f.vector2("from", c.from()), f.vector2("to", c.to()));
                   }));
    r.addComponent("HitChain", colliderFactory<HitChain>([](HitChain& c, TemplateFields& f) {
                       // Points and `closed` go in together because the least number of points
                       // depends on the flag: 2 for an open chain, 3 for a closed one.
                       c.setChain(f.points("points", c.points()), f.boolean("closed", false));
                   }));
}

void registerLinks(bundle::ComponentFactoryRegistry& r) {
    r.addComponent("DistanceLink", linkFactory<DistanceLink>([](DistanceLink& l, TemplateFields& f) {
                       // The lengths have no fallback worth writing, so each is left alone unless
                       // named; the 0 only fills the argument.
                       if (f.has("length")) l.setLength(f.number("length", 0));
                       if (f.has("minLength")) l.setMinLength(f.number("minLength", 0));
                       if (f.has("maxLength")) l.setMaxLength(f.number("maxLength", 0));
                       l.setSpringHertz(f.number("springHertz", l.springHertz()));
                       l.setSpringDamping(f.number("springDamping", l.springDamping()));
                   }));
    r.addComponent("HingeLink", linkFactory<HingeLink>([](HingeLink& l, TemplateFields& f) {
                       l.setLimits(f.number("lowerAngle", 0), f.number("upperAngle", 0));
                       l.setLimited(f.boolean("limited", false));
                       l.setMotorSpeed(f.number("motorSpeed", 0));
                       l.setMotorTorque(f.number("motorTorque", 0));
                       l.setMotorOn(f.boolean("motorOn", false));
                   }));
    r.addComponent("RailLink", linkFactory<RailLink>([](RailLink& l, TemplateFields& f) {
                       // Without an axis the link's own default (1, 0) is written back, so the
                       // body slides along the first body's local x.
                       l.setAxis(f.vector2("axis", l.axis()));
                       // Both ends in one call: from the default 0..0, setting a lower end of 5
                       // alone would throw before the upper one was read. A template naming only
                       // `lower` still compares it with 0, so -3 passes and 3 throws.
                       l.setLimits(f.number("lower", 0), f.number("upper", 0));
                       l.setLimited(f.boolean("limited", false));
                       l.setMotorSpeed(f.number("motorSpeed", 0));
                       // The motor's force falls back to 0, so a rail with just `motorOn` and a
                       // speed has nothing to push with; a template must give motorForce too.
                       l.setMotorForce(f.number("motorForce", 0));
                       l.setMotorOn(f.boolean("motorOn", false));
                   }));
    r.addComponent("WeldLink", linkFactory<WeldLink>([](WeldLink& l, TemplateFields& f) {
                       l.setSpringHertz(f.number("springHertz", l.springHertz()));
                       l.setSpringDamping(f.number("springDamping", l.springDamping()));
                   }));
    r.addComponent("WheelLink", linkFactory<WheelLink>([](WheelLink& l, TemplateFields& f) {
                       l.setAxis(f.vector2("axis", l.axis()));
                       l.setSpringHertz(f.number("springHertz", l.springHertz()));
                       l.setSpringDamping(f.number("springDamping", l.springDamping()));
                       l.setMotorSpeed(f.number("motorSpeed", 0));
                       l.setMotorTorque(f.number("motorTorque", 0));
                       l.setMotorOn(f.boolean("motorOn", false));
                   }));
    r.addComponent("TargetLink", linkFactory<TargetLink>([](TargetLink& l, TemplateFields& f) {
                       // The guard matters: setTarget marks the target as set, so writing a
                       // fallback would pull the body to (0, 0) when it should start at its
                       // anchor.
                       if (f.has("target")) l.setTarget(f.vector2("target", {}));
                       // Falls back to the link's -1, which means a force scaled by the body's
                       // mass.
                       l.setMaxForce(f.number("maxForce", l.maxForce()));
                       l.setSpringHertz(f.number("springHertz", l.springHertz()));
                       l.setSpringDamping(f.number("springDamping", l.springDamping()));
                   }));
}

} // namespace

// Fills the registry with every physics type; no component is made until a factory is called.
void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent("Body", addBody);
    registerColliders(registry);
    registerLinks(registry);
    registry.addComponent("ContactWatcher", [](engine::GameObject& object, const nlohmann::json& settings,
                                                const bundle::AssetResolver& r) {
        // A watcher has no settings to read, so finish runs at once, before the component is
        // added.
        TemplateFields(settings, r).finish();
        object.addComponent<ContactWatcher>();
    });
    for (const std::string& type : unofferedTypes()) {
        // The name is copied into the factory, since the loop's reference is gone by the time it
        // runs. Throwing there and not here means only a template that uses the type fails. The
        // dereference needs unofferedReason to have an entry for each name unofferedTypes lists.
        registry.addComponent(type, [type](engine::GameObject&, const nlohmann::json&, const bundle::AssetResolver&) {
            throw std::runtime_error(*unofferedReason(type));
        });
    }
}

} // namespace physics
