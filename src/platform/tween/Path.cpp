/*
 * Walks a line or smooth curve by distance instead of by its raw parameter. The constructor
 * measures the curve once into a table pairing distance travelled with the parameter u. pointAt
 * searches that table for the wanted distance and hands the interpolated u to curvePoint, and
 * directionAt compares two such points. The points and table do not change afterwards, so moving a
 * path means building a new one.
 */
#include "platform/tween/Path.h"

#include <algorithm>
#include <cmath>

namespace tween {
namespace {
using engine::Vector3;

// Samples per curved segment for the length table; straight segments need only their ends.
constexpr int kCurveSamples = 24;

double distance(Vector3 a, Vector3 b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only bend it. On an axis with values 0, 1,
// 2, 3, t = 0.5 gives 1.5.
Vector3 catmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, double t) {
    const double t2 = t * t, t3 = t2 * t;
    auto axis = [&](float a, float b, float c, float d) {
        const double cubic = 2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3;
        return static_cast<float>(0.5 * cubic);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z)};
}
} // namespace

Path::Path(std::vector<Vector3> points, PathType type) : points_(std::move(points)), type_(type) {
    if (points_.empty()) return;
    // This zero entry guarantees that pointAt finds a sample at or before any wanted distance. A
    // single point gets only this entry, hence length 0.
    samples_.push_back({0, 0});
    const int perSegment = type_ == PathType::Linear ? 1 : kCurveSamples;
    Vector3 previous = points_.front();
    double travelled = 0;
    for (std::size_t s = 0; s < segmentCount(); ++s) {
        for (int i = 1; i <= perSegment; ++i) {
            const double u = static_cast<double>(s) + static_cast<double>(i) / perSegment;
            const Vector3 p = curvePoint(u);
            travelled += distance(previous, p);
            samples_.push_back({travelled, u});
            previous = p;
        }
    }
}

Vector3 Path::curvePoint(double u) const {
    const std::size_t segments = segmentCount();
    if (segments == 0) return points_.empty() ? Vector3{} : points_.front();
    // The end value u = segmentCount() has no segment of its own, so it becomes the last segment
    // with t = 1: for three points, u = 2 gives s = 1, t = 1.
    const std::size_t s = std::min(static_cast<std::size_t>(std::max(u, 0.0)), segments - 1);
    const double t = std::clamp(u - static_cast<double>(s), 0.0, 1.0);
    const Vector3 a = points_[s], b = points_[s + 1];
    if (type_ == PathType::Linear) {
        return {static_cast<float>(a.x + (double(b.x) - a.x) * t), static_cast<float>(a.y + (double(b.y) - a.y) * t),
                static_cast<float>(a.z + (double(b.z) - a.z) * t)};
    }
    // The ends repeat their own point as the missing neighbour.
    const Vector3 before = s > 0 ? points_[s - 1] : a;
    const Vector3 after = s + 2 < points_.size() ? points_[s + 2] : b;
    return catmullRom(before, a, b, after, t);
}

Vector3 Path::pointAt(double fraction) const {
    if (points_.empty()) return {};
    // Written as a negation so that NaN also lands on the first point.
    if (!(fraction > 0)) return points_.front();
    if (fraction >= 1 || length() <= 0) return fraction >= 1 ? points_.back() : points_.front();
    const double wanted = fraction * length();
    // Finds the first sample strictly beyond the distance, which skips the equal entries of
    // repeated points. With linear points at x = 0, 1 and 4, fraction 0.5 wants distance 2: it
    // lies a third of the way from 1 to 4, so u is 1.333 and x is 2.
    const auto next = std::upper_bound(samples_.begin(), samples_.end(), wanted,
                                       [](double d, const Sample& s) { return d < s.distance; });
    if (next == samples_.end()) return points_.back();
    const Sample& hi = *next;
    const Sample& lo = *(next - 1);
    const double span = hi.distance - lo.distance;
    const double part = span > 0 ? (wanted - lo.distance) / span : 0;
    return curvePoint(lo.u + (hi.u - lo.u) * part);
}

Vector3 Path::directionAt(double fraction) const {
    constexpr double kStep = 1e-3;
    const double f = std::clamp(fraction, 0.0, 1.0);
    // At either end the step becomes one-sided, so a direction is still found there.
    const double lo = std::max(0.0, f - kStep), hi = std::min(1.0, f + kStep);
    return pointAt(hi) - pointAt(lo);
}

} // namespace tween
