#pragma once
#include "platform/engine/Vector3.h"

namespace engine {

// Rotation as a unit quaternion; angles are degrees, applied z, then x, then y, as engines do.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion euler(Vector3 degrees);
    Vector3 eulerAngles() const;
    Vector3 rotate(Vector3 v) const;
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend bool operator==(Quaternion a, Quaternion b) = default;
};

} // namespace engine
