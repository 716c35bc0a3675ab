#include "platform/ui/drawing/PlacedDrawable.h"

namespace ui {

namespace {

bool inside(const engine::Rect& r, engine::Vector2 p) {
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

float cross(engine::Vector2 a, engine::Vector2 b, engine::Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// A convex quad of either winding holds p when p lies on one side of all four edges (or on them).
bool insideQuad(const std::array<engine::Vector2, 4>& q, engine::Vector2 p) {
    bool anyNegative = false;
    bool anyPositive = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const float c = cross(q[i], q[(i + 1) % 4], p);
        anyNegative = anyNegative || c < 0;
        anyPositive = anyPositive || c > 0;
    }
    return !(anyNegative && anyPositive);
}

} // namespace

bool PlacedDrawable::contains(engine::Vector2 p) const {
    if (!inside(bounds, p) || !inside(clip, p)) return false;
    return axisAligned || insideQuad(corners, p);
}

} // namespace ui
