#pragma once
#include "platform/physics/Link.h"

namespace physics {

// Keeps the anchors `length` apart (0: as far as they are when the link is made): a rod, or with
// `minLength` below `maxLength` a rope that may go slack; a spring of `springHertz` (0: none)
// pulls towards `length` within those bounds.
class DistanceLink : public Link {
public:
    std::string typeName() const override { return "DistanceLink"; }
    float length() const;
    void setLength(float length);
    float minLength() const { return minLength_ < 0 ? length() : minLength_; }
    void setMinLength(float length);
    float maxLength() const { return maxLength_ < 0 ? length() : maxLength_; }
    void setMaxLength(float length);
    float springHertz() const { return hertz_; }
    void setSpringHertz(float hertz);
    float springDamping() const { return ratio_; }
    void setSpringDamping(float ratio);

protected:
    SimLink* create(const LinkEnds& ends) override;
    void tune() override;

private:
    float length_ = 0;
    float madeLength_ = 0;
    float minLength_ = -1;
    float maxLength_ = -1;
    float hertz_ = 0;
    float ratio_ = 0.7f;
};

} // namespace physics
