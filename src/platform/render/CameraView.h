#pragma once
#include <cstdint>

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"

namespace render {

class Camera;
class Texture;

// One camera's world-to-pixel mapping for one frame, worked out once and shared by everything it
// draws. Pixels are those of what the camera draws into (the screen or its render target), origin
// at the lower-left corner, y up. The camera looks along +z: an object's distance is its z minus
// the camera's.
struct CameraView {
    const Camera* camera = nullptr;
    const Texture* target = nullptr; // none: the screen
    engine::Rect pixelRect;          // the viewport in pixels
    float pixelsPerUnit = 1;         // pixels per world unit
    engine::Vector2 centre;          // the camera's world x and y: the viewport's centre
    float z = 0;                     // the camera's world z
    float cosine = 1;                // of the camera's turn about z
    float sine = 0;
    engine::Rect worldBounds; // the smallest world rectangle around what the view shows
    std::uint32_t layerMask = 0xFFFFFFFFu;

    engine::Vector2 worldToPixel(engine::Vector2 w) const {
        const float dx = w.x - centre.x;
        const float dy = w.y - centre.y;
        // Turned back by the camera's angle: the view's own axes.
        const float ax = dx * cosine + dy * sine;
        const float ay = dy * cosine - dx * sine;
        return {pixelRect.x + pixelRect.width / 2 + ax * pixelsPerUnit,
                pixelRect.y + pixelRect.height / 2 + ay * pixelsPerUnit};
    }
    engine::Vector2 pixelToWorld(engine::Vector2 p) const {
        const float ax = (p.x - pixelRect.x - pixelRect.width / 2) / pixelsPerUnit;
        const float ay = (p.y - pixelRect.y - pixelRect.height / 2) / pixelsPerUnit;
        return {centre.x + ax * cosine - ay * sine, centre.y + ax * sine + ay * cosine};
    }
    bool containsPixel(engine::Vector2 p) const {
        return p.x >= pixelRect.x && p.x <= pixelRect.xMax() && p.y >= pixelRect.y && p.y <= pixelRect.yMax();
    }
    // Whether objects of this layer are drawn: layers 0 to 31 by their bit of the mask; any other
    // layer only by a camera that draws every layer.
    bool sees(int layer) const {
        if (layer >= 0 && layer < 32) return ((layerMask >> layer) & 1u) != 0;
        return layerMask == 0xFFFFFFFFu;
    }
    float distanceOf(float worldZ) const { return worldZ - z; }
    bool empty() const { return pixelRect.width <= 0 || pixelRect.height <= 0; }
};

} // namespace render
