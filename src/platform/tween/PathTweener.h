#pragma once
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/tween/Path.h"
#include "platform/tween/PathMode.h"
#include "platform/tween/Tweener.h"

namespace tween {

// Moves a transform along a path that starts where the transform is when the tween starts and
// runs through the waypoints, in world space or in its parent's space. With a facing mode it
// turns to face the way it moves (backward in yoyo loops). Incremental loops move the whole path
// on by the distance from its start to its end.
class PathTweener final : public Tweener {
public:
    PathTweener(const Birth& birth, engine::Transform* transform, std::vector<engine::Vector3> waypoints,
                double duration, PathType type, PathMode mode, bool local);

    // The path walked (the start position, then the waypoints); empty until the tween starts.
    const Path& path() const { return path_; }
    PathMode mode() const { return mode_; }

private:
    void capture(bool continuing) override;
    void apply(double eased, long long increments) override;
    void face(engine::Transform& transform, engine::Vector3 direction);

    engine::Ref<engine::Transform> transform_;
    std::vector<engine::Vector3> waypoints_;
    PathType type_;
    PathMode mode_;
    bool local_;
    Path path_;
};

} // namespace tween
