/*
 * Keeps a sliding link's settings in fields and mirrors them into a Box2D prismatic joint while
 * one exists. Setters check, store and then call tune, which pushes limits and motor to the live
 * joint; create reads the same fields when a joint is made, so settings given earlier are not
 * lost.
 */
#include "platform/physics/RailLink.h"

#include <cmath>

#include "platform/physics/Native.h"
#include "platform/physics/ShapeChecks.h"

namespace physics {

namespace {
// The cast is unchecked; it holds because create makes nothing but prismatic joints for this
// class.
b2PrismaticJoint* rail(SimLink* link) { return static_cast<b2PrismaticJoint*>(physics::sim(link)); }
} // namespace

void RailLink::setAxis(engine::Vector2 axis) {
    require(std::isfinite(axis.x) && std::isfinite(axis.y) && (axis.x != 0 || axis.y != 0),
            "a rail's axis is a direction, not (0, 0)");
    axis_ = axis;
    // The axis is fixed in the joint's definition and tune can't change it, so a new joint is
    // needed.
    remake();
}

void RailLink::setLimited(bool on) {
    limited_ = on;
    tune();
}

// Both ends are checked as a pair. Moving 0..1 to 5..8 through setLower(5) first throws, as 5 is
// over the old upper end 1; set both here instead.
void RailLink::setLimits(float lower, float upper) {
    require(
        std::isfinite(lower) && std::isfinite(upper) && lower <= upper,
        "a rail's lower end must be at most its upper one, not " + numberText(lower) + " over " + numberText(upper));
    lower_ = lower;
    upper_ = upper;
    tune();
}

void RailLink::setMotorOn(bool on) {
    motorOn_ = on;
    tune();
}

void RailLink::setMotorSpeed(float speed) {
    require(std::isfinite(speed), "a rail's motor speed must be a finite number");
    motorSpeed_ = speed;
    tune();
}

void RailLink::setMotorForce(float force) {
    motorForce_ = checkedNumber(force, "motor force", 0);
    tune();
}

float RailLink::travel() const { return sim() ? rail(sim())->GetJointTranslation() : 0; }

float RailLink::speed() const { return sim() ? rail(sim())->GetJointSpeed() : 0; }

SimLink* RailLink::create(const LinkEnds& ends) {
    b2PrismaticJointDef def;
    ends.fill(def);
    def.localAnchorA = ends.localA;
    def.localAnchorB = ends.localB;
    b2Vec2 axis = physics::sim(axis_);
    // A unit axis keeps travel and limits in world units; `axis_` itself keeps the length it was
    // given.
    axis.Normalize();
    def.localAxisA = axis;
    def.referenceAngle = ends.referenceAngle();
    def.enableLimit = limited_;
    def.lowerTranslation = lower_;
    def.upperTranslation = upper_;
    def.enableMotor = motorOn_;
    def.motorSpeed = motorSpeed_;
    def.maxMotorForce = motorForce_;
    return handle(ends.world.CreateJoint(&def));
}

void RailLink::tune() {
    // Without a joint the fields simply wait for create.
    if (!sim()) return;
    b2PrismaticJoint* joint = rail(sim());
    joint->EnableLimit(limited_);
    joint->SetLimits(lower_, upper_);
    joint->EnableMotor(motorOn_);
    joint->SetMotorSpeed(motorSpeed_);
    joint->SetMaxMotorForce(motorForce_);
}

} // namespace physics
