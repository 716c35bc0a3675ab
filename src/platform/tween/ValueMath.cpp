/*
 * Does the interpolation that needs more than per-component mixing: rotations along an arc, and
 * text replaced character by character. Rotation results pass through normalized(), so rounding
 * errors do not build up over repeated steps.
 */
#include "platform/tween/ValueMath.h"

#include <algorithm>
#include <vector>

namespace tween {

// ---- rotations ----

using Q = engine::Quaternion;

Q ValueMath<Q>::normalized(Q q) {
    const double n = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    // A quaternion of length 0 has no direction and would divide by zero.
    if (n == 0) return Q::identity();
    return {float(q.x / n), float(q.y / n), float(q.z / n), float(q.w / n)};
}

Q ValueMath<Q>::lerp(Q a, Q b, double e) {
    if (e == 0) return a;
    if (e == 1) return b;
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    double sign = 1;
    if (dot < 0) {  // q and -q are one orientation: go the short way
        dot = -dot;
        sign = -1;
    }
    double wa, wb;
    if (dot > 0.9995) {  // nearly equal: the arc is a line, and sin(θ) would divide by almost 0
        wa = 1 - e;
        wb = e;
    } else {
        const double theta = std::acos(std::min(dot, 1.0));
        const double s = std::sin(theta);
        wa = std::sin((1 - e) * theta) / s;
        wb = std::sin(e * theta) / s;
    }
    wb *= sign;
    return normalized({float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y), float(wa * a.z + wb * b.z),
                       float(wa * a.w + wb * b.w)});
}

Q ValueMath<Q>::power(Q q, double k) {
    q = normalized(q);
    // With w at least 0 the half angle is at most 90°, so the shorter turn is the one multiplied.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    const double half = std::acos(std::clamp(double(q.w), -1.0, 1.0));
    const double s = std::sin(half);
    // With almost no turn there is no usable axis, and the division below would blow up.
    if (s < 1e-9) return Q::identity();
    // For a 90° turn and k = 2, the half angle goes from 45° to 90°, which is a 180° turn.
    const double turned = half * k;
    const double f = std::sin(turned) / s;
    return normalized({float(q.x * f), float(q.y * f), float(q.z * f), float(std::cos(turned))});
}

Q ValueMath<Q>::offset(Q v, Q a, Q b, long long k) {
    if (k == 0) return v;
    // For unit rotations this is the turn that takes `a` to `b`; it multiplies `v` from the left
    // to match.
    const Q step = b * conjugate(a);
    return normalized(power(step, static_cast<double>(k)) * v);
}

// ---- text ----

namespace {
// Byte offsets at which UTF-8 characters start (continuation bytes are 10xxxxxx).
std::vector<std::size_t> characterStarts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    return starts;
}
} // namespace

std::string ValueMath<std::string>::lerp(const std::string& a, const std::string& b, double e) {
    // Text cannot overshoot, so progress beyond either end shows that end.
    if (e <= 0) return a;
    if (e >= 1) return b;
    const auto targetStarts = characterStarts(b);
    const auto startStarts = characterStarts(a);
    // From "abcd" to "XY" at 0.5, one character is shown, giving "Xbcd".
    const auto shown = static_cast<std::size_t>(std::round(e * static_cast<double>(targetStarts.size())));
    std::string out = b.substr(0, shown < targetStarts.size() ? targetStarts[shown] : b.size());
    if (shown < startStarts.size()) out += a.substr(startStarts[shown]);
    return out;
}

} // namespace tween
