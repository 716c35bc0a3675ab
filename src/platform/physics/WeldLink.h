#pragma once
#include "platform/physics/Link.h"

namespace physics {

// Holds the bodies at the place and angle they had when linked; with `springHertz` above 0 the
// angle gives like a spring (a bending branch).
class WeldLink : public Link {
public:
    std::string typeName() const override { return "WeldLink"; }
    float springHertz() const { return hertz_; }
    void setSpringHertz(float hertz);
    float springDamping() const { return ratio_; }
    void setSpringDamping(float ratio);

protected:
    SimLink* create(const LinkEnds& ends) override;
    void tune() override;

private:
    float hertz_ = 0;
    float ratio_ = 0.7f;
};

} // namespace physics
