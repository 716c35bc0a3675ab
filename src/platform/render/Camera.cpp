/*
 * Registers a camera component with Graphics and converts positions between the world, the screen
 * and the viewport. onCreate() puts the camera on the drawing list and leave() takes it off. The
 * conversions work from a CameraView computed anew at the call, so a moved object, a new zoom or a
 * resized screen counts at once. Going between world and viewport passes through screen pixels.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"

namespace render {

using engine::Vector2;
using engine::Vector3;

Camera::~Camera() { leave(); }

void Camera::setViewHeight(float units) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; infinity is above 0 and needs the second test.
    if (!(units > 0) || !std::isfinite(units)) {
        throw std::invalid_argument("a camera's viewHeight must be a number above 0, not " + std::to_string(units));
    }
    viewHeight_ = units;
}

void Camera::setTargetTexture(std::shared_ptr<Texture> texture) {
    // A null texture passes the check and sends the camera back to the screen.
    if (texture && !texture->isRenderTarget()) {
        throw std::invalid_argument("a camera draws into a render target (Texture.CreateRenderTarget), and texture " +
                                    texture->name() + " is none");
    }
    target_ = std::move(texture);
}

void Camera::onCreate() {
    Graphics& graphics = Graphics::of(gameObject()->engine());
    sequence_ = graphics.nextCameraSequence();
    graphics.addCamera(*this);
    registered_ = true;
}

void Camera::onDestroy() { leave(); }

void Camera::leave() {
    // Both onDestroy() and the destructor come here; the flag, cleared before the removal, makes
    // the second call do nothing.
    if (!registered_ || !gameObject()) return;
    registered_ = false;
    if (auto* graphics = gameObject()->engine().services().find<Graphics>()) graphics->removeCamera(*this);
}

engine::Vector2 Camera::targetSize() const {
    if (target_) return {static_cast<float>(target_->width()), static_cast<float>(target_->height())};
    const engine::Screen& s = gameObject()->engine().screen();
    // A screen that reports 0 pixels counts as 1, so the size is never zero.
    return {static_cast<float>(std::max(1, s.width())), static_cast<float>(std::max(1, s.height()))};
}

CameraView Camera::view() const { return viewFor(targetSize()); }

CameraView Camera::viewFor(Vector2 size) const {
    CameraView v;
    v.camera = this;
    v.target = target_.get();
    v.layerMask = layerMask_;
    // The part of the viewport inside what it draws into.
    const float x0 = std::clamp(viewport_.x, 0.0f, 1.0f), x1 = std::clamp(viewport_.xMax(), 0.0f, 1.0f);
    const float y0 = std::clamp(viewport_.y, 0.0f, 1.0f), y1 = std::clamp(viewport_.yMax(), 0.0f, 1.0f);
    // A viewport with x -0.25 and width 0.75 on a target 800 pixels wide is cut to 0..0.5, giving
    // 400 pixels from 0. One lying wholly outside ends with no width or height.
    v.pixelRect = {x0 * size.x, y0 * size.y, std::max(0.0f, x1 - x0) * size.x, std::max(0.0f, y1 - y0) * size.y};
    // The height alone sets the scale: 600 pixels at a viewHeight of 10 make 60 pixels a unit, and
    // a width of 800 then shows about 13.3 units. An empty viewport takes 1, since the scale is
    // divided by below.
    v.pixelsPerUnit = v.pixelRect.height > 0 ? v.pixelRect.height / viewHeight_ : 1;
    const engine::Transform* t = transform();
    const Vector3 at = t->position();
    v.centre = {at.x, at.y};
    v.z = at.z;
    // The turn about z is where the camera's right axis points in the x-y plane.
    const Vector3 right = t->rotation().rotate({1, 0, 0});
    const float length = std::hypot(right.x, right.y);
    // An object tipped until its right axis points along z has no direction left in the plane; the
    // view then keeps its defaults, cosine 1 and sine 0, which mean no turn.
    if (length > 1e-6f) {
        v.cosine = right.x / length;
        v.sine = right.y / length;
    }
    const float halfWidth = v.pixelRect.width / v.pixelsPerUnit / 2;
    const float halfHeight = viewHeight_ / 2;
    // Half sizes of the upright box around the turned view: 8 by 5 turned by 90 degrees becomes 5
    // by 8. The absolute values keep the corners from cancelling out at other angles.
    const float extentX = std::fabs(halfWidth * v.cosine) + std::fabs(halfHeight * v.sine);
    const float extentY = std::fabs(halfWidth * v.sine) + std::fabs(halfHeight * v.cosine);
    v.worldBounds = {v.centre.x - extentX, v.centre.y - extentY, 2 * extentX, 2 * extentY};
    return v;
}

// ---- conversions ----

Vector3 Camera::worldToScreen(Vector3 world) const {
    const CameraView v = view();
    const Vector2 p = v.worldToPixel({world.x, world.y});
    return {p.x, p.y, v.distanceOf(world.z)};
}

Vector3 Camera::screenToWorld(Vector3 screen) const {
    const CameraView v = view();
    const Vector2 w = v.pixelToWorld({screen.x, screen.y});
    // Undoes distanceOf(): for a camera at z -10, a distance of 10 is world z 0.
    return {w.x, w.y, v.z + screen.z};
}

Vector3 Camera::screenToViewport(Vector3 screen) const {
    const CameraView v = view();
    // An empty viewport divides by 1 instead of 0, so the result stays finite.
    const float w = v.pixelRect.width > 0 ? v.pixelRect.width : 1;
    const float h = v.pixelRect.height > 0 ? v.pixelRect.height : 1;
    return {(screen.x - v.pixelRect.x) / w, (screen.y - v.pixelRect.y) / h, screen.z};
}

Vector3 Camera::viewportToScreen(Vector3 viewport) const {
    const CameraView v = view();
    return {v.pixelRect.x + viewport.x * v.pixelRect.width, v.pixelRect.y + viewport.y * v.pixelRect.height,
            viewport.z};
}

Vector3 Camera::worldToViewport(Vector3 world) const { return screenToViewport(worldToScreen(world)); }

Vector3 Camera::viewportToWorld(Vector3 viewport) const { return screenToWorld(viewportToScreen(viewport)); }

} // namespace render
