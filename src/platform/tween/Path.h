#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/Vector3.h"
#include "platform/tween/PathType.h"

namespace tween {

// A curve through points, walked by length: equal steps of the fraction cover equal distances.
class Path {
public:
    Path() = default;
    Path(std::vector<engine::Vector3> points, PathType type);

    // The point at `fraction` of the length (clamped to 0..1); exactly the first and last points
    // at 0 and 1.
    engine::Vector3 pointAt(double fraction) const;
    // The way the path goes at `fraction` (not of unit length; zero where it does not move).
    engine::Vector3 directionAt(double fraction) const;
    double length() const { return samples_.empty() ? 0 : samples_.back().distance; }
    const std::vector<engine::Vector3>& points() const { return points_; }
    PathType type() const { return type_; }

private:
    // Position at `u` along the segments (segment index plus the part of it, 0..segmentCount()).
    engine::Vector3 curvePoint(double u) const;
    std::size_t segmentCount() const { return points_.size() < 2 ? 0 : points_.size() - 1; }

    struct Sample {
        double distance;  // from the start
        double u;
    };
    std::vector<engine::Vector3> points_;
    PathType type_ = PathType::Linear;
    std::vector<Sample> samples_;
};

} // namespace tween
