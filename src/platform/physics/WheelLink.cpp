/*
 * Joins a wheel to a body with a Box2D wheel joint, giving it a spring along an axis and a motor.
 * Settings live in this object, so they can be changed before a joint exists: create() reads them
 * into the joint's definition, and tune() writes the spring and motor values to a live joint.
 */
#include "platform/physics/WheelLink.h"

#include <cmath>

#include "platform/physics/Native.h"

namespace physics {

namespace {
b2WheelJoint* wheel(SimLink* link) { return static_cast<b2WheelJoint*>(physics::sim(link)); }
} // namespace

void WheelLink::setAxis(engine::Vector2 axis) {
    require(std::isfinite(axis.x) && std::isfinite(axis.y) && (axis.x != 0 || axis.y != 0),
            "a wheel's axis is a direction, not (0, 0)");
    axis_ = axis;
    // tune() does not touch the axis, so a new one has to go through remake().
    remake();
}

void WheelLink::setSpringHertz(float hertz) {
    hertz_ = checkedNumber(hertz, "spring frequency", 0);
    tune();
}

void WheelLink::setSpringDamping(float ratio) {
    ratio_ = checkedNumber(ratio, "spring damping", 0);
    tune();
}

void WheelLink::setMotorOn(bool on) {
    motorOn_ = on;
    tune();
}

void WheelLink::setMotorSpeed(float degreesPerSecond) {
    require(std::isfinite(degreesPerSecond), "a wheel's motor speed must be a finite number");
    motorSpeed_ = degreesPerSecond;
    tune();
}

void WheelLink::setMotorTorque(float torque) {
    motorTorque_ = checkedNumber(torque, "motor torque", 0);
    tune();
}

// Box2D gives radians a second; a turn of π reads as 180 here. Without a joint the speed is 0.
float WheelLink::speed() const { return sim() ? wheel(sim())->GetJointAngularSpeed() * kDegreesPerRadian : 0; }

SimLink* WheelLink::create(const LinkEnds& ends) {
    b2WheelJointDef def;
    ends.fill(def);
    def.localAnchorA = ends.localA;
    def.localAnchorB = ends.localB;
    b2Vec2 axis = physics::sim(axis_);
    // Just the joint's copy gets length 1: an axis of (3, 4) goes in as (0.6, 0.8), while axis()
    // still returns (3, 4).
    axis.Normalize();
    def.localAxisA = axis;
    def.enableMotor = motorOn_;
    def.motorSpeed = motorSpeed_ * kRadiansPerDegree;
    // This is a limit on the motor's push, so with the starting torque of 0 a motor switched on
    // turns nothing.
    def.maxMotorTorque = motorTorque_;
    springOf(hertz_, ratio_, ends.a, ends.b, def.stiffness, def.damping);
    return handle(ends.world.CreateJoint(&def));
}

void WheelLink::tune() {
    if (!sim()) return;
    b2WheelJoint* joint = wheel(sim());
    joint->EnableMotor(motorOn_);
    joint->SetMotorSpeed(motorSpeed_ * kRadiansPerDegree);
    joint->SetMaxMotorTorque(motorTorque_);
    float stiffness = 0, damping = 0;
    springOf(hertz_, ratio_, joint->GetBodyA(), joint->GetBodyB(), stiffness, damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

} // namespace physics
