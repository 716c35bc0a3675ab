/*
 * Builds flat placements by composing each transform's position, turn and scale up the chain of
 * parents, and inverts them.
 */
#include "platform/effects/SpaceMap.h"

#include "platform/engine/Transform.h"

namespace effects {

using engine::Vector2;
using engine::Vector3;

SpaceMap SpaceMap::of(const engine::Transform& t, const engine::Transform* outer) {
    const engine::Transform* parent = t.parent();
    const SpaceMap above = parent && parent != outer ? of(*parent, outer) : SpaceMap{};
    const Vector3 s = t.localScale();
    const Vector3 p = t.localPosition();
    const Vector3 e = t.localEulerAngles();
    SpaceMap own{{p.x, p.y}, {s.x, 0}, {0, s.y}};
    if (e.x != 0 || e.y != 0 || e.z != 0) {
        // Only x and y of the turned axes are kept, so a turn about x or y shortens them.
        const Vector3 x = t.localRotation().rotate({s.x, 0, 0});
        const Vector3 y = t.localRotation().rotate({0, s.y, 0});
        own.axisX = {x.x, x.y};
        own.axisY = {y.x, y.y};
    }
    return above.after(own);
}

SpaceMap SpaceMap::inverse() const {
    const float det = axisX.x * axisY.y - axisX.y * axisY.x;
    if (det == 0) return {{0, 0}, {0, 0}, {0, 0}};
    const Vector2 ix{axisY.y / det, -axisX.y / det};
    const Vector2 iy{-axisY.x / det, axisX.x / det};
    const SpaceMap back{{0, 0}, ix, iy};
    // Moves the origin into the inverse's units: origin (10, 0) with axes of length 2 gives o =
    // (5, 0), so point (10, 0) maps back to (0, 0).
    const Vector2 o = back.vector(origin);
    return {{-o.x, -o.y}, ix, iy};
}

} // namespace effects
