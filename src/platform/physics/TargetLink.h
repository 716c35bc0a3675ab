#pragma once
#include "platform/physics/Link.h"

namespace physics {

// Pulls the body's anchor towards `target` (a world point) like a spring of `springHertz` and
// `springDamping`, with at most `maxForce`: how a script drags a body with the pointer. It links
// the body to the world; `connected` is not used.
class TargetLink : public Link {
public:
    std::string typeName() const override { return "TargetLink"; }
    // Until set: where the anchor is when the link is made.
    engine::Vector2 target() const;
    void setTarget(engine::Vector2 world);
    float maxForce() const { return maxForce_; }
    // From 0 up; below 0 (the default, -1): 1,000 times the body's mass.
    void setMaxForce(float force);
    float springHertz() const { return hertz_; }
    void setSpringHertz(float hertz);
    float springDamping() const { return ratio_; }
    void setSpringDamping(float ratio);

protected:
    SimLink* create(const LinkEnds& ends) override;
    void tune() override;

private:
    engine::Vector2 target_;
    bool targetSet_ = false;
    float maxForce_ = -1;
    float hertz_ = 5;
    float ratio_ = 0.7f;
};

} // namespace physics
