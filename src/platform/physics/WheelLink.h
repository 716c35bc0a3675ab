#pragma once
#include "platform/physics/Link.h"

namespace physics {

// A wheel (the connected body) on the first body (a car): it turns freely and rides on a spring
// along `axis` (the first body's local units; up at first), `springHertz` and `springDamping`,
// and a motor drives its turn at `motorSpeed` (degrees a second) with at most `motorTorque`.
class WheelLink : public Link {
public:
    std::string typeName() const override { return "WheelLink"; }
    engine::Vector2 axis() const { return axis_; }
    void setAxis(engine::Vector2 axis);
    float springHertz() const { return hertz_; }
    void setSpringHertz(float hertz);
    float springDamping() const { return ratio_; }
    void setSpringDamping(float ratio);
    bool motorOn() const { return motorOn_; }
    void setMotorOn(bool on);
    float motorSpeed() const { return motorSpeed_; }
    void setMotorSpeed(float degreesPerSecond);
    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float torque);
    // The wheel's turning speed, degrees a second.
    float speed() const;

protected:
    SimLink* create(const LinkEnds& ends) override;
    void tune() override;

private:
    engine::Vector2 axis_{0, 1};
    float hertz_ = 4;
    float ratio_ = 0.7f;
    bool motorOn_ = false;
    float motorSpeed_ = 0;
    float motorTorque_ = 0;
};

} // namespace physics
