/*
 * Holds two anchors at a distance, or within a range of distances, through a Box2D distance joint.
 * The setters check and store a value, then tune writes all settings to the joint if there is one;
 * create reads the same fields, so values set beforehand take effect when the joint is made.
 */
#include "platform/physics/DistanceLink.h"

#include <algorithm>

#include "platform/physics/Native.h"

namespace physics {

float DistanceLink::length() const { return length_ > 0 ? length_ : madeLength_; }

void DistanceLink::setLength(float length) {
    length_ = checkedNumber(length, "length", 0);
    tune();
}

void DistanceLink::setMinLength(float length) {
    minLength_ = checkedNumber(length, "least length", 0);
    tune();
}

void DistanceLink::setMaxLength(float length) {
    maxLength_ = checkedNumber(length, "greatest length", 0);
    tune();
}

void DistanceLink::setSpringHertz(float hertz) {
    hertz_ = checkedNumber(hertz, "spring frequency", 0);
    tune();
}

void DistanceLink::setSpringDamping(float ratio) {
    ratio_ = checkedNumber(ratio, "spring damping", 0);
    tune();
}

SimLink* DistanceLink::create(const LinkEnds& ends) {
    b2DistanceJointDef def;
    ends.fill(def);
    def.localAnchorA = ends.localA;
    def.localAnchorB = ends.localB;
    // Kept at b2_linearSlop or more, so that anchors at one place do not ask for a joint of zero
    // length.
    madeLength_ = std::max(b2_linearSlop, b2Distance(ends.worldA(), ends.worldB()));
    def.length = length();
    // The bounds give way to the length: a length of 2 with a greatest length of 1 makes the
    // joint's maximum 2.
    def.minLength = std::min(minLength(), def.length);
    def.maxLength = std::max(maxLength(), def.length);
    springOf(hertz_, ratio_, ends.a, ends.b, def.stiffness, def.damping);
    return handle(ends.world.CreateJoint(&def));
}

void DistanceLink::tune() {
    if (!sim()) return;
    auto* joint = static_cast<b2DistanceJoint*>(physics::sim(sim()));
    joint->SetLength(length());
    joint->SetMinLength(std::min(minLength(), length()));
    joint->SetMaxLength(std::max(maxLength(), length()));
    float stiffness = 0, damping = 0;
    springOf(hertz_, ratio_, joint->GetBodyA(), joint->GetBodyB(), stiffness, damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

} // namespace physics
