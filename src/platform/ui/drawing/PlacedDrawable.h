#pragma once
#include <array>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/drawing/Placement.h"

namespace ui {

class Drawable;

// One drawable as its canvas last laid it out: where it is on the screen and what the groups and
// clip areas above it make of it. Screen coordinates are pixels, origin at the lower-left corner.
struct PlacedDrawable {
    Drawable* drawable = nullptr;
    engine::GameObject* object = nullptr;
    Placement placement;                    // of the drawable's object
    engine::Rect localRect;                 // its rectangle in local space
    std::array<engine::Vector2, 4> corners; // on the screen: lower-left, upper-left, upper-right, lower-right
    engine::Rect bounds;                    // the smallest screen rectangle around the corners
    engine::Rect clip;                      // drawing and hits stay inside this screen rectangle
    float alpha = 1;                        // the groups' alphas multiplied
    bool hittable = false;                  // a pointer target below no group that lets hits through
    bool interactable = true;               // no group above turns interaction off
    bool axisAligned = true;                // the corners span `bounds` exactly

    // Inside the rectangle (edges included) and inside the clip.
    bool contains(engine::Vector2 p) const;
    // Maps a point of the local space to the screen.
    engine::Vector2 toScreen(engine::Vector2 local) const {
        const engine::Vector3 w = placement.apply({local.x, local.y, 0});
        return {w.x, w.y};
    }
    // The screen corners of a local rectangle, in the order of `corners`.
    std::array<engine::Vector2, 4> toScreen(engine::Rect local) const {
        using engine::Vector2;
        return {toScreen(Vector2{local.x, local.y}), toScreen(Vector2{local.x, local.yMax()}),
                toScreen(Vector2{local.xMax(), local.yMax()}), toScreen(Vector2{local.xMax(), local.y})};
    }
};

} // namespace ui
