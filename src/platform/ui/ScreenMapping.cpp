/*
 * Follows the view line through a screen point to a rectangle's plane, takes that point into the
 * rectangle's local space and tests it there. The functions build on one another and pass a
 * failure up, leaving the output argument untouched.
 */
#include "platform/ui/ScreenMapping.h"

#include <cmath>

#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Vector2;
using engine::Vector3;

bool ScreenMapping::screenToWorldInRect(const UiTransform& rect, Vector2 screen, const engine::Component* camera,
                                        Vector3& world) {
    if (camera) return false;
    return screenToWorldInPlane(rect.position(), rect.rotation().rotate({0, 0, 1}), screen, world);
}

// With origin (0, 0, 0), normal (0.6, 0, 0.8) and screen (8, 0), z is 0 − 0.6 · 8 / 0.8 = −6.
bool ScreenMapping::screenToWorldInPlane(Vector3 origin, Vector3 normal, Vector2 screen, Vector3& world) {
    // Nearly edge-on, the division by normal.z would blow up.
    if (std::fabs(normal.z) < 1e-6f) return false;
    // The view line is (screen.x, screen.y, z); solve normal · (point − origin) = 0 for z.
    const float z = origin.z - (normal.x * (screen.x - origin.x) + normal.y * (screen.y - origin.y)) / normal.z;
    world = {screen.x, screen.y, z};
    return true;
}

bool ScreenMapping::screenToLocalInRect(const UiTransform& rect, Vector2 screen, const engine::Component* camera,
                                        Vector2& local) {
    Vector3 world;
    if (!screenToWorldInRect(rect, screen, camera, world)) return false;
    const Vector3 p = rect.inverseTransformPoint(world);
    local = {p.x, p.y};
    return true;
}

bool ScreenMapping::rectContainsScreenPoint(const UiTransform& rect, Vector2 screen, const engine::Component* camera) {
    Vector2 local;
    if (!screenToLocalInRect(rect, screen, camera, local)) return false;
    const engine::Rect r = rect.rect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

} // namespace ui
