#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace ui {

class UiTransform;

// Screen points and rectangles. A screen-space canvas's world units are screen pixels, so the
// point under the pointer lies on the line through the screen point along the view (z). A canvas
// in a camera's space has its camera's viewport pixels for units (from the viewport's lower-left
// corner); a canvas in the world world units, seen through `camera` (the press's camera, a
// render::Camera): without one, a world canvas's point is not known (the functions return false).
// Cameras are orthographic and look along z, so the line is along z in every case.
class ScreenMapping {
public:
    // The world point where the line under `screen` meets the plane of `rect`; false when the
    // plane is seen edge-on.
    static bool screenToWorldInRect(const UiTransform& rect, engine::Vector2 screen, const engine::Component* camera,
                                    engine::Vector3& world);
    // The world point under `screen` in the plane through `origin` with the normal `normal`.
    static bool screenToWorldInPlane(engine::Vector3 origin, engine::Vector3 normal, engine::Vector2 screen,
                                     engine::Vector3& world);
    // The same point in the rectangle's local space (x, y).
    static bool screenToLocalInRect(const UiTransform& rect, engine::Vector2 screen, const engine::Component* camera,
                                    engine::Vector2& local);
    // Whether the screen point falls inside the rectangle (edges included).
    static bool rectContainsScreenPoint(const UiTransform& rect, engine::Vector2 screen,
                                        const engine::Component* camera);
};

} // namespace ui
