#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace render {
class Camera;
}

namespace ui {

class Canvas;
class Drawable;

// What the hit test found under a screen point: the topmost drawable and its object, or the
// topmost world object a camera shows there (a sprite: no drawable and no canvas).
struct UiHit {
    engine::Ref<engine::GameObject> object;
    engine::Ref<Drawable> drawable;
    engine::Ref<Canvas> canvas;
    engine::Ref<render::Camera> camera;  // the camera it was seen through (none: a screen canvas)
    engine::Vector2 screenPosition;
    // The point in the plane of the drawable's rectangle (in a camera canvas's own units), or the
    // world point under the pointer on a world object.
    engine::Vector3 worldPosition;

    explicit operator bool() const { return object.get() != nullptr; }
};

// The pointer as handlers see it. Screen positions are pixels, origin at the lower-left corner.
struct PointerEvent {
    engine::Vector2 position;       // where the pointer is now
    engine::Vector2 delta;          // moved since the last event
    engine::Vector2 pressPosition;  // where the press went down
    // The camera the press was seen through (a render::Camera): none for a screen-space canvas.
    const engine::Component* pressCamera = nullptr;
    engine::Ref<engine::GameObject> pressObject;  // the object that took the press
    // The object that drags if the pointer moves far enough, and on which a drag began.
    engine::Ref<engine::GameObject> dragObject;
    // Wheel notches of a wheel event: y above 0 turned away from the user (up), x above 0 to the
    // right; touchpads give fractions.
    engine::Vector2 wheelDelta;
    UiHit hit;       // under the pointer now
    UiHit pressHit;  // under the pointer at the press
    bool pressed = false;
    bool dragging = false;
    bool clickable = false;  // a release over the press's click target clicks it
};

} // namespace ui
