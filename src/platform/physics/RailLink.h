#pragma once
#include "platform/physics/Link.h"

namespace physics {

// Lets the second body slide along `axis` (a direction in the first body's local units) without
// turning against the first, within `lower` to `upper` (world units from where it was when the
// link was made) when `limited`, driven at `motorSpeed` with at most `motorForce` when `motorOn`.
class RailLink : public Link {
public:
    std::string typeName() const override { return "RailLink"; }
    engine::Vector2 axis() const { return axis_; }
    // Not (0, 0); throws std::invalid_argument otherwise.
    void setAxis(engine::Vector2 axis);
    bool limited() const { return limited_; }
    void setLimited(bool on);
    float lower() const { return lower_; }
    float upper() const { return upper_; }
    void setLimits(float lower, float upper);
    void setLower(float lower) { setLimits(lower, upper_); }
    void setUpper(float upper) { setLimits(lower_, upper); }
    bool motorOn() const { return motorOn_; }
    void setMotorOn(bool on);
    float motorSpeed() const { return motorSpeed_; }
    void setMotorSpeed(float speed);
    float motorForce() const { return motorForce_; }
    void setMotorForce(float force);
    // How far along the axis the second body is from where it started, and how fast it goes.
    float travel() const;
    float speed() const;

protected:
    SimLink* create(const LinkEnds& ends) override;
    void tune() override;

private:
    engine::Vector2 axis_{1, 0};
    bool limited_ = false;
    float lower_ = 0;
    float upper_ = 0;
    bool motorOn_ = false;
    float motorSpeed_ = 0;
    float motorForce_ = 0;
};

} // namespace physics
