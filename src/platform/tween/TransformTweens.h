#pragma once
// Shortcut tweens of a transform's placement. Each is bound to the transform: a tween whose
// transform is destroyed finishes quietly (Tween::setTarget), and each throws
// std::invalid_argument when the transform is missing.
//
// A shortcut for another type is one call of tweenOf (PropertyTween.h) with the property's
// getter and setter, for example the anchored position of a UI rectangle:
//
//     return tweenOf(rect, &UiTransform::anchoredPosition, &UiTransform::setAnchoredPosition, to, seconds);
//
// and a single component or a colour's alpha through two small lambdas that read the whole value
// and write it back with the one part changed.
#include <memory>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/tween/PathMode.h"
#include "platform/tween/PathTweener.h"
#include "platform/tween/PathType.h"
#include "platform/tween/RotateMode.h"
#include "platform/tween/ValueTweener.h"

namespace tween {

using Vector3Tween = std::shared_ptr<ValueTweener<engine::Vector3>>;

// The local scale.
Vector3Tween scaleTo(engine::Transform* transform, engine::Vector3 end, double duration);
Vector3Tween scaleTo(engine::Transform* transform, float uniform, double duration);
// The position in the world, or in the parent's space.
Vector3Tween moveTo(engine::Transform* transform, engine::Vector3 end, double duration);
Vector3Tween moveLocalTo(engine::Transform* transform, engine::Vector3 end, double duration);
// The rotation, to Euler angles in degrees (or by them, for the adding modes), in the world or in
// the parent's space (where "world" axes of AddWorld are the parent's).
std::shared_ptr<Tweener> rotateTo(engine::Transform* transform, engine::Vector3 eulerDegrees, double duration,
                                  RotateMode mode = RotateMode::Shortest);
std::shared_ptr<Tweener> rotateLocalTo(engine::Transform* transform, engine::Vector3 eulerDegrees, double duration,
                                       RotateMode mode = RotateMode::Shortest);
// Along a path from the current position through `waypoints`, in the world or the parent's space.
std::shared_ptr<PathTweener> movePath(engine::Transform* transform, std::vector<engine::Vector3> waypoints,
                                      double duration, PathType type = PathType::Linear,
                                      PathMode mode = PathMode::Keep);
std::shared_ptr<PathTweener> movePathLocal(engine::Transform* transform, std::vector<engine::Vector3> waypoints,
                                           double duration, PathType type = PathType::Linear,
                                           PathMode mode = PathMode::Keep);

} // namespace tween
