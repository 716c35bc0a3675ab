#include "platform/physics/HingeLink.h"

#include <cmath>

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

void HingeLink::setLimited(bool on) {
    limited_ = on;
    tune();
}

void HingeLink::setLimits(float lower, float upper) {
    require(
        std::isfinite(lower) && std::isfinite(upper) && lower <= upper,
        "a hinge's lower angle must be at most its upper one, not " + numberText(lower) + " over " + numberText(upper));
    lower_ = lower;
    upper_ = upper;
    tune();
}

void HingeLink::setMotorOn(bool on) {
    motorOn_ = on;
    tune();
}

void HingeLink::setMotorSpeed(float degreesPerSecond) {
    require(std::isfinite(degreesPerSecond), "a hinge's motor speed must be a finite number");
    motorSpeed_ = degreesPerSecond;
    tune();
}

void HingeLink::setMotorTorque(float torque) {
    motorTorque_ = checkedNumber(torque, "motor torque", 0);
    tune();
}

// The simulation measures the second body's turn against the first's; a hinge tells, and limits,
// the turn of its own body (the first) against the one it hangs on, so every angle changes sign.
float HingeLink::angle() const {
    return sim() ? -static_cast<b2RevoluteJoint*>(physics::sim(sim()))->GetJointAngle() * kDegreesPerRadian : 0;
}

float HingeLink::speed() const {
    return sim() ? -static_cast<b2RevoluteJoint*>(physics::sim(sim()))->GetJointSpeed() * kDegreesPerRadian : 0;
}

SimLink* HingeLink::create(const LinkEnds& ends) {
    b2RevoluteJointDef def;
    ends.fill(def);
    def.localAnchorA = ends.localA;
    def.localAnchorB = ends.localB;
    // The angle the bodies had when first linked stays the hinge's zero when it is made again.
    if (!referenceSet_) {
        reference_ = ends.referenceAngle();
        referenceSet_ = true;
    }
    def.referenceAngle = reference_;
    def.enableLimit = limited_;
    def.lowerAngle = -upper_ * kRadiansPerDegree;
    def.upperAngle = -lower_ * kRadiansPerDegree;
    def.enableMotor = motorOn_;
    def.motorSpeed = -motorSpeed_ * kRadiansPerDegree;
    def.maxMotorTorque = motorTorque_;
    return handle(ends.world.CreateJoint(&def));
}

void HingeLink::tune() {
    if (!sim()) return;
    auto* joint = static_cast<b2RevoluteJoint*>(physics::sim(sim()));
    joint->EnableLimit(limited_);
    joint->SetLimits(-upper_ * kRadiansPerDegree, -lower_ * kRadiansPerDegree);
    joint->EnableMotor(motorOn_);
    joint->SetMotorSpeed(-motorSpeed_ * kRadiansPerDegree);
    joint->SetMaxMotorTorque(motorTorque_);
}

} // namespace physics
