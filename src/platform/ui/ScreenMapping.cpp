/*
 * Finds where a screen point lands on a UI rectangle. The point is first turned into the units of
 * the rectangle's canvas, then projected along z onto the rectangle's plane, and then taken into
 * its local space, each public function building on the one before. A step that has no answer
 * returns false and leaves the caller's output as it was.
 */
#include "platform/ui/ScreenMapping.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Vector2;
using engine::Vector3;

namespace {

// The screen point in the units of the canvas that `rect` hangs in.
bool canvasPoint(const UiTransform& rect, Vector2 screen, const engine::Component* camera, Vector2& point) {
    // A rectangle without a live canvas is treated as if it hung in a screen canvas.
    const Canvas* canvas = Canvas::of(&rect);
    const Canvas::RenderMode mode = canvas ? canvas->drawnMode() : Canvas::RenderMode::Screen;
    if (mode == Canvas::RenderMode::Screen) {
        point = screen;
        return true;
    }
    if (mode == Canvas::RenderMode::Camera) {
        const engine::Rect viewport = canvas->camera()->view().pixelRect;
        point = {screen.x - viewport.x, screen.y - viewport.y};
        return true;
    }
    // A null pointer and a component that is not a camera both end up null here.
    const auto* seenBy = dynamic_cast<const render::Camera*>(camera);
    if (!seenBy) return false;
    const engine::Vector3 w = seenBy->screenToWorld({screen.x, screen.y, 0});
    point = {w.x, w.y};
    return true;
}

} // namespace

bool ScreenMapping::screenToWorldInRect(const UiTransform& rect, Vector2 screen, const engine::Component* camera,
                                        Vector3& world) {
    Vector2 point;
    if (!canvasPoint(rect, screen, camera, point)) return false;
    // The plane's normal is the rectangle's own z axis after its rotation, so tilted rectangles
    // work too.
    return screenToWorldInPlane(rect.position(), rect.rotation().rotate({0, 0, 1}), point, world);
}

bool ScreenMapping::screenToWorldInPlane(Vector3 origin, Vector3 normal, Vector2 screen, Vector3& world) {
    // With normal.z near 0 the view line runs along the plane, and the division below would blow
    // up. For origin (0, 0, 5), normal (1, 0, 1) and screen point (2, 0), z is 5 - 2 / 1 = 3.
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
    // The point lies in the rectangle's plane, so its local z carries nothing and is dropped.
    local = {p.x, p.y};
    return true;
}

bool ScreenMapping::rectContainsScreenPoint(const UiTransform& rect, Vector2 screen, const engine::Component* camera) {
    Vector2 local;
    if (!screenToLocalInRect(rect, screen, camera, local)) return false;
    // Comparing in local space lets the plain edge test hold for turned and scaled rectangles as
    // well.
    const engine::Rect r = rect.rect();
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

} // namespace ui
