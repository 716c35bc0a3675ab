/*
 * Builds rotations from degrees, combines them and turns them back into angles. The formulas
 * assume unit length, and euler() and eulerAngles() must keep the same axis order to stay
 * inverses.
 */
#include "platform/engine/Quaternion.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Maps an angle into 0 up to 360: fmod keeps the sign, so -90 becomes 270, and -0.0001 lands near
// 360 and reads as 0.
float normalizeDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0; // rounding noise around a full turn reads as 0
    return d;
}
} // namespace

Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion Quaternion::euler(Vector3 d) {
    const float hx = d.x * kDegToRad * 0.5f, hy = d.y * kDegToRad * 0.5f, hz = d.z * kDegToRad * 0.5f;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of euler(): y * x * z order.
    const float sinX = 2.0f * (w * x - y * z);
    float ax;
    // Rounding can push the sine slightly past 1, where asin would give NaN, so the angle is
    // pinned to 90 degrees with the sine's sign.
    if (std::fabs(sinX) >= 1.0f) {
        ax = std::copysign(std::numbers::pi_v<float> / 2, sinX);
    } else {
        ax = std::asin(sinX);
    }
    const float ay = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    const float az = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    return {normalizeDegrees(ax * kRadToDeg), normalizeDegrees(ay * kRadToDeg), normalizeDegrees(az * kRadToDeg)};
}

// Computes q * p * conj(q); the conjugate equals the inverse only at unit length.
Vector3 Quaternion::rotate(Vector3 v) const {
    const Quaternion p{v.x, v.y, v.z, 0};
    const Quaternion conj{-x, -y, -z, w};
    const Quaternion r = (*this) * p * conj;
    return {r.x, r.y, r.z};
}

} // namespace engine
