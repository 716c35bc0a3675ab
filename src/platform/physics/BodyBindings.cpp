// Body for scripts, bound on the first require "Engine.Body".
#include <stdexcept>
#include <string>

#include "platform/lua/ClassBinder.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsBindings.h"

namespace physics {

namespace {

using Kind = Body::Kind;

// Gives back the same three words that setKind takes, so a kind read from one body can be assigned
// to another.
std::string kindName(const Body& b) {
    switch (b.kind()) {
    case Kind::Dynamic: return "dynamic";
    case Kind::Kinematic: return "kinematic";
    case Kind::Static: return "static";
    }
    // Reached only when the value matches no case, so an enumerator added without a case here
    // would read as "dynamic".
    return "dynamic";
}

// Names must match exactly, case included: "Static" passes the three tests by and throws before
// the body is touched, with the rejected name in the message.
void setKind(Body& b, const std::string& name) {
    if (name == "dynamic") return b.setKind(Kind::Dynamic);
    if (name == "kinematic") return b.setKind(Kind::Kinematic);
    if (name == "static") return b.setKind(Kind::Static);
    throw std::invalid_argument("a body's kind is \"dynamic\", \"kinematic\" or \"static\", not \"" + name + "\"");
}

} // namespace

// The kind goes through the two free functions above, so scripts handle a word instead of the
// enum. A property given one function has a getter and no setter, as with massSet and worldCentre.
// Push and Kick each take two members: a vector alone acts at the centre of mass, a vector and a
// world point act at that point.
void bindBody(lua::Binder& binder) {
    lua::ClassBinder<Body>(binder, "Body", lua::base<engine::ScriptComponent>())
        .property("kind", &kindName, &setKind)
        .property("mass", &Body::mass, &Body::setMass)
        .property("centre", &Body::centre, &Body::setCentre)
        .property("massSet", &Body::massSet)
        .property("inertia", &Body::inertia)
        .function("UseShapeMass", &Body::useShapeMass)
        .property("gravityFactor", &Body::gravityFactor, &Body::setGravityFactor)
        .property("moveDamping", &Body::moveDamping, &Body::setMoveDamping)
        .property("turnDamping", &Body::turnDamping, &Body::setTurnDamping)
        .property("turnLocked", &Body::turnLocked, &Body::setTurnLocked)
        .property("continuous", &Body::continuous, &Body::setContinuous)
        .property("sleepAllowed", &Body::sleepAllowed, &Body::setSleepAllowed)
        .property("asleep", &Body::asleep, &Body::setAsleep)
        .property("smooth", &Body::smooth, &Body::setSmooth)
        .property("velocity", &Body::velocity, &Body::setVelocity)
        .property("spin", &Body::spin, &Body::setSpin)
        .property("position", &Body::position)
        .property("angle", &Body::angle)
        .property("worldCentre", &Body::worldCentre)
        .function("VelocityAt", &Body::velocityAt)
        .function("Push", &Body::push, &Body::pushAt)
        .function("Twist", &Body::twist)
        .function("Kick", &Body::kick, &Body::kickAt)
        .function("KickTurn", &Body::kickTurn);
}

} // namespace physics
