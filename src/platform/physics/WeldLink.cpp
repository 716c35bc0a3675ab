/*
 * Makes a Box2D weld joint between two linked bodies and keeps its angular spring in step with the
 * stored frequency and damping ratio. The setters check and store a value before calling tune(),
 * which does nothing without a joint; create() then reads the stored values.
 */
#include "platform/physics/WeldLink.h"

#include "platform/physics/Native.h"

namespace physics {

void WeldLink::setSpringHertz(float hertz) {
    hertz_ = checkedNumber(hertz, "spring frequency", 0);
    tune();
}

void WeldLink::setSpringDamping(float ratio) {
    ratio_ = checkedNumber(ratio, "spring damping", 0);
    tune();
}

SimLink* WeldLink::create(const LinkEnds& ends) {
    b2WeldJointDef def;
    ends.fill(def);
    def.localAnchorA = ends.localA;
    def.localAnchorB = ends.localB;
    def.referenceAngle = ends.referenceAngle();
    turnSpringOf(hertz_, ratio_, ends.a, ends.b, def.stiffness, def.damping);
    return handle(ends.world.CreateJoint(&def));
}

void WeldLink::tune() {
    if (!sim()) return;
    auto* joint = static_cast<b2WeldJoint*>(physics::sim(sim()));
    float stiffness = 0, damping = 0;
    turnSpringOf(hertz_, ratio_, joint->GetBodyA(), joint->GetBodyB(), stiffness, damping);
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

} // namespace physics
