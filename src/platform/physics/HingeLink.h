#pragma once
#include "platform/physics/Link.h"

namespace physics {

// Lets the bodies turn about the anchor, within limits when `limited` (degrees of the body's turn
// against the connected one's, counter-clockwise, from the angle they had when the link was made),
// and turned by a motor when `motorOn`: it drives that turn at `motorSpeed` (degrees a second)
// with at most `motorTorque`.
class HingeLink : public Link {
public:
    std::string typeName() const override { return "HingeLink"; }
    bool limited() const { return limited_; }
    void setLimited(bool on);
    float lowerAngle() const { return lower_; }
    float upperAngle() const { return upper_; }
    // Degrees; the lower at most the upper (throws std::invalid_argument otherwise).
    void setLimits(float lower, float upper);
    void setLowerAngle(float lower) { setLimits(lower, upper_); }
    void setUpperAngle(float upper) { setLimits(lower_, upper); }
    bool motorOn() const { return motorOn_; }
    void setMotorOn(bool on);
    float motorSpeed() const { return motorSpeed_; }
    void setMotorSpeed(float degreesPerSecond);
    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float torque);
    // The body's turn against the connected one's since the link was made, degrees; and its speed.
    float angle() const;
    float speed() const;

protected:
    SimLink* create(const LinkEnds& ends) override;
    void tune() override;

private:
    bool limited_ = false;
    float lower_ = 0;
    float upper_ = 0;
    bool motorOn_ = false;
    float motorSpeed_ = 0;
    float motorTorque_ = 0;
    bool referenceSet_ = false;
    float reference_ = 0;
};

} // namespace physics
