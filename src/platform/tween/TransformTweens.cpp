/*
 * Builds the tweens that scale, move and turn a transform or send it along a path. Scale, position
 * and rotation tweens hand tweenOf a getter, a setter and an end value, while paths are made
 * directly by the transform's runner. Both rotation functions share rotate(), which picks by mode
 * whether a quaternion, a set of Euler angles or an added angle is animated; the local flag
 * selects the space.
 */
#include "platform/tween/TransformTweens.h"

#include <stdexcept>

#include "platform/tween/PropertyTween.h"

namespace tween {
namespace {
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Only the local rotation is written. World rotation is parent times local, so the parent is
// divided out on the left; the conjugate does that for unit quaternions. With the parent turned 90
// degrees about y, a wanted 120 becomes a local 30.
void setWorldRotation(Transform& t, Quaternion q) {
    t.setLocalRotation(t.parent() ? ValueMath<Quaternion>::conjugate(t.parent()->rotation()) * q : q);
}

Quaternion rotationIn(const Transform& t, bool local) { return local ? t.localRotation() : t.rotation(); }

void setRotationIn(Transform& t, bool local, Quaternion q) {
    if (local) {
        t.setLocalRotation(q);
    } else {
        setWorldRotation(t, q);
    }
}

std::shared_ptr<Tweener> rotate(Transform* transform, Vector3 angles, double duration, RotateMode mode, bool local) {
    switch (mode) {
    // The end angles become one orientation here, so whole turns in them are lost: 370 degrees
    // about an axis ends where 10 does.
    case RotateMode::Shortest:
        return tweenOf(
            transform, [local](Transform& t) { return rotationIn(t, local); },
            [local](Transform& t, Quaternion q) { setRotationIn(t, local, q); }, Quaternion::euler(angles), duration);
    // The angles themselves are interpolated, so going from 0 to 720 really turns round twice.
    case RotateMode::FullTurns:
        if (local) {
            return tweenOf(transform, &Transform::localEulerAngles, &Transform::setLocalEulerAngles, angles, duration);
        }
        return tweenOf(
            transform, [](Transform& t) { return t.rotation().eulerAngles(); },
            [](Transform& t, Vector3 v) { setWorldRotation(t, Quaternion::euler(v)); }, angles, duration);
    case RotateMode::AddLocal:
    case RotateMode::AddWorld: {
        // The angle added so far runs from 0; the rotation it is added to is the one at the start.
        const bool aboutOwnAxes = mode == RotateMode::AddLocal;
        // Shared because each lambda holds its own captures: the getter stores the starting
        // rotation and the setter reads it. The getter has to run before the first write, and
        // running it again takes a new base.
        auto base = std::make_shared<Quaternion>();
        return tweenOf(
            transform,
            [base, local](Transform& t) {
                *base = rotationIn(t, local);
                return Vector3{};
            },
            [base, local, aboutOwnAxes](Transform& t, Vector3 added) {
                const Quaternion turn = Quaternion::euler(added);
                // Multiplying on the right turns about the object's own axes, on the left about
                // those of the space it is set in.
                setRotationIn(t, local, aboutOwnAxes ? *base * turn : turn * *base);
            },
            angles, duration);
    }
    }
    throw std::invalid_argument("unknown rotate mode");
}

std::shared_ptr<PathTweener> path(Transform* transform, std::vector<Vector3> waypoints, double duration, PathType type,
                                  PathMode mode, bool local) {
    // Must come before the runner lookup, which dereferences the pointer.
    if (!transform || !transform->alive()) throw std::invalid_argument("the object to animate is missing");
    return TweenRunner::of(*transform).make<PathTweener>(transform, std::move(waypoints), duration, type, mode, local);
}
} // namespace

Vector3Tween scaleTo(Transform* transform, Vector3 end, double duration) {
    // Lambdas rather than member pointers: the compiler can inline what they call.
    return tweenOf(
        transform, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.setLocalScale(v); }, end, duration);
}

Vector3Tween scaleTo(Transform* transform, float uniform, double duration) {
    return scaleTo(transform, Vector3{uniform, uniform, uniform}, duration);
}

Vector3Tween moveTo(Transform* transform, Vector3 end, double duration) {
    return tweenOf(transform, &Transform::position, &Transform::setPosition, end, duration);
}

Vector3Tween moveLocalTo(Transform* transform, Vector3 end, double duration) {
    return tweenOf(
        transform, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.setLocalPosition(v); }, end, duration);
}

std::shared_ptr<Tweener> rotateTo(Transform* transform, Vector3 eulerDegrees, double duration, RotateMode mode) {
    return rotate(transform, eulerDegrees, duration, mode, false);
}

std::shared_ptr<Tweener> rotateLocalTo(Transform* transform, Vector3 eulerDegrees, double duration, RotateMode mode) {
    return rotate(transform, eulerDegrees, duration, mode, true);
}

std::shared_ptr<PathTweener> movePath(Transform* transform, std::vector<Vector3> waypoints, double duration,
                                      PathType type, PathMode mode) {
    return path(transform, std::move(waypoints), duration, type, mode, false);
}

std::shared_ptr<PathTweener> movePathLocal(Transform* transform, std::vector<Vector3> waypoints, double duration,
                                           PathType type, PathMode mode) {
    return path(transform, std::move(waypoints), duration, type, mode, true);
}

} // namespace tween
