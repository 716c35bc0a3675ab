// The links between bodies for scripts.
#include "platform/lua/ClassBinder.h"
#include "platform/physics/Body.h"
#include "platform/physics/DistanceLink.h"
#include "platform/physics/HingeLink.h"
#include "platform/physics/PhysicsBindings.h"
#include "platform/physics/RailLink.h"
#include "platform/physics/TargetLink.h"
#include "platform/physics/WeldLink.h"
#include "platform/physics/WheelLink.h"

namespace physics {

using lua::base;
using lua::ClassBinder;

// Binds the common part of a link once and lets the six kinds inherit it through base<Link>().
// Settings have a getter and a setter, while measured or derived values have a getter only, so
// scripts can read but not assign them.
void bindLinks(lua::Binder& binder) {
    // A write to connected, anchor, connectedAnchor or connectedCollide makes the joint again if
    // the link can be built, so a script that changes several of them pays for a rebuild each
    // time. The setters for the partner and the anchors throw std::invalid_argument on bad input.
    // Reading force from a link that is not made gives a zero vector.
    ClassBinder<Link>(binder, "Link", base<engine::ScriptComponent>())
        .property("body", &Link::body)
        .property("connected", &Link::connected, &Link::setConnected)
        .property("anchor", &Link::anchor, &Link::setAnchor)
        .property("connectedAnchor", &Link::connectedAnchor, &Link::setConnectedAnchor)
        .property("connectedCollide", &Link::connectedCollide, &Link::setConnectedCollide)
        .property("made", &Link::made)
        .property("force", &Link::force);
    // The rest length and the two bounds are separate properties, each with its own setter, next
    // to the spring's frequency and damping.
    ClassBinder<DistanceLink>(binder, "DistanceLink", base<Link>())
        .property("length", &DistanceLink::length, &DistanceLink::setLength)
        .property("minLength", &DistanceLink::minLength, &DistanceLink::setMinLength)
        .property("maxLength", &DistanceLink::maxLength, &DistanceLink::setMaxLength)
        .property("springHertz", &DistanceLink::springHertz, &DistanceLink::setSpringHertz)
        .property("springDamping", &DistanceLink::springDamping, &DistanceLink::setSpringDamping);
    // The limit and the motor each have their own switch, apart from their numbers, so a script
    // can turn either off without losing its settings. The angle and speed are read-only: the
    // motor is steered through motorSpeed and motorTorque.
    ClassBinder<HingeLink>(binder, "HingeLink", base<Link>())
        .property("limited", &HingeLink::limited, &HingeLink::setLimited)
        .property("lowerAngle", &HingeLink::lowerAngle, &HingeLink::setLowerAngle)
        .property("upperAngle", &HingeLink::upperAngle, &HingeLink::setUpperAngle)
        .property("motorOn", &HingeLink::motorOn, &HingeLink::setMotorOn)
        .property("motorSpeed", &HingeLink::motorSpeed, &HingeLink::setMotorSpeed)
        .property("motorTorque", &HingeLink::motorTorque, &HingeLink::setMotorTorque)
        .property("angle", &HingeLink::angle)
        .property("speed", &HingeLink::speed);
    // Follows the hinge's pattern along an axis: bounds are lower and upper, the motor's strength
    // is motorForce instead of a torque, and the read-only position is travel.
    ClassBinder<RailLink>(binder, "RailLink", base<Link>())
        .property("axis", &RailLink::axis, &RailLink::setAxis)
        .property("limited", &RailLink::limited, &RailLink::setLimited)
        .property("lower", &RailLink::lower, &RailLink::setLower)
        .property("upper", &RailLink::upper, &RailLink::setUpper)
        .property("motorOn", &RailLink::motorOn, &RailLink::setMotorOn)
        .property("motorSpeed", &RailLink::motorSpeed, &RailLink::setMotorSpeed)
        .property("motorForce", &RailLink::motorForce, &RailLink::setMotorForce)
        .property("travel", &RailLink::travel)
        .property("speed", &RailLink::speed);
    // Adds only a spring to the common part, with no limit and no motor.
    ClassBinder<WeldLink>(binder, "WeldLink", base<Link>())
        .property("springHertz", &WeldLink::springHertz, &WeldLink::setSpringHertz)
        .property("springDamping", &WeldLink::springDamping, &WeldLink::setSpringDamping);
    // Joins an axis and a spring with a motor that has a torque, as the hinge's does. No limits
    // are offered, and speed is read-only.
    ClassBinder<WheelLink>(binder, "WheelLink", base<Link>())
        .property("axis", &WheelLink::axis, &WheelLink::setAxis)
        .property("springHertz", &WheelLink::springHertz, &WheelLink::setSpringHertz)
        .property("springDamping", &WheelLink::springDamping, &WheelLink::setSpringDamping)
        .property("motorOn", &WheelLink::motorOn, &WheelLink::setMotorOn)
        .property("motorSpeed", &WheelLink::motorSpeed, &WheelLink::setMotorSpeed)
        .property("motorTorque", &WheelLink::motorTorque, &WheelLink::setMotorTorque)
        .property("speed", &WheelLink::speed);
    // The place to pull towards is target, a property of its own beside the inherited
    // connectedAnchor, and maxForce goes with it.
    ClassBinder<TargetLink>(binder, "TargetLink", base<Link>())
        .property("target", &TargetLink::target, &TargetLink::setTarget)
        .property("maxForce", &TargetLink::maxForce, &TargetLink::setMaxForce)
        .property("springHertz", &TargetLink::springHertz, &TargetLink::setSpringHertz)
        .property("springDamping", &TargetLink::springDamping, &TargetLink::setSpringDamping);
}

} // namespace physics
