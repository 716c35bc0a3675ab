/*
 * Moves a transform along a path and can turn it to face its travel. capture builds the path from
 * the transform's current position, and apply then places the transform on it and asks face to
 * rotate it. Both work in the space chosen by local_, and both do nothing once the transform is
 * gone.
 */
#include "platform/tween/PathTweener.h"

#include <cmath>
#include <numbers>

#include "platform/tween/ValueMath.h"

namespace tween {
namespace {
using engine::Quaternion;
using engine::Vector3;

constexpr double kRadToDeg = 180.0 / std::numbers::pi;
// Compared with directionAt's result, which spans about 0.002 of the path's length, not a unit
// vector.
constexpr double kStill = 1e-6;  // a direction shorter than this keeps the facing as it is

float degrees(double radians) { return static_cast<float>(radians * kRadToDeg); }
} // namespace

PathTweener::PathTweener(const Birth& birth, engine::Transform* transform, std::vector<Vector3> waypoints,
                         double duration, PathType type, PathMode mode, bool local)
    : Tweener(birth, duration), transform_(transform), waypoints_(std::move(waypoints)), type_(type), mode_(mode),
      local_(local) {
    bindTarget(transform);
}

void PathTweener::capture(bool continuing) {
    engine::Transform* t = transform_.get();
    if (!t) return;
    const Vector3 here = local_ ? t->localPosition() : t->position();
    // A path from 0 to 10 that left the transform at 10 is shifted by 10 and now runs from 10 to
    // 20. Rebuilding from the waypoints would instead lead back to the same fixed places.
    if (continuing && !path_.points().empty()) {
        // The same path again, moved to start where the last one left the transform.
        const Vector3 shift = here - path_.points().front();
        std::vector<Vector3> points = path_.points();
        for (Vector3& p : points) p = p + shift;
        path_ = Path(std::move(points), type_);
        return;
    }
    std::vector<Vector3> points;
    points.reserve(waypoints_.size() + 1);
    points.push_back(here);
    points.insert(points.end(), waypoints_.begin(), waypoints_.end());
    path_ = Path(std::move(points), type_);
}

void PathTweener::apply(double eased, long long increments) {
    engine::Transform* t = transform_.get();
    if (!t || path_.points().empty()) return;
    // pointAt clamps, so curves that overshoot, such as back and elastic, stop at the path's ends.
    Vector3 p = path_.pointAt(eased);
    if (increments != 0) p = ValueMath<Vector3>::offset(p, path_.points().front(), path_.points().back(), increments);
    if (local_) {
        t->setLocalPosition(p);
    } else {
        t->setPosition(p);
    }
    if (mode_ != PathMode::Keep) {
        // The offset of incremental loops is not needed here, as shifting a path does not change
        // its direction.
        const Vector3 along = path_.directionAt(eased);
        face(*t, playsBackward() ? along * -1.0f : along);
    }
}

void PathTweener::face(engine::Transform& t, Vector3 d) {
    const double flat = std::sqrt(double(d.x) * d.x + double(d.z) * d.z);
    Quaternion q;
    switch (mode_) {
    case PathMode::Keep: return;
    case PathMode::Face3D:
        if (flat + std::abs(d.y) < kStill) return;
        // Climbing needs a negative x angle: direction (0, 1, 1) gives a pitch of -45 degrees and
        // a yaw of 0, while (1, 0, 0) gives a yaw of 90. The roll stays 0.
        q = Quaternion::euler(
            {degrees(std::atan2(-double(d.y), flat)), degrees(std::atan2(double(d.x), double(d.z))), 0});
        break;
    case PathMode::FaceTopDown:
        // Height is ignored, so purely vertical movement leaves the facing alone.
        if (flat < kStill) return;
        q = Quaternion::euler({0, degrees(std::atan2(double(d.x), double(d.z))), 0});
        break;
    case PathMode::FaceSide:
        if (std::abs(d.x) + std::abs(d.y) < kStill) return;
        q = Quaternion::euler({0, 0, degrees(std::atan2(double(d.y), double(d.x)))});
        break;
    }
    // In local mode the direction is already in the parent's space, so q can be set as it is. In
    // world mode the parent's rotation has to be taken out first, or it would be applied twice.
    if (local_ || !t.parent()) {
        t.setLocalRotation(q);
    } else {
        t.setLocalRotation(ValueMath<Quaternion>::conjugate(t.parent()->rotation()) * q);
    }
}

} // namespace tween
