#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Vector3.h"
#include "platform/render/CameraView.h"

namespace render {

class Texture;

// An orthographic camera on a scene object: it looks along +z from the object's world position,
// turned with the object about z, and shows `viewHeight` world units across the height of its
// viewport (its zoom), the width following the viewport's shape. The viewport is a rectangle in
// fractions of what it draws into (the screen, or its target texture; (0, 0, 1, 1) the whole),
// origin at the lower-left; the part outside 0..1 is cut off. Cameras draw in the order of their
// depth (lower first; equal depths in the order they were made), those with a target texture
// before those of the screen; each clears its viewport to its background colour first, or keeps
// what is there. Its layer mask picks the objects it draws by their layer (bit n: layer n).
//
// Screen positions are pixels of what it draws into, origin at the lower-left corner, y up (the
// event system's screen positions for a camera of the screen); viewport positions run from 0 to
// 1 across its viewport. A z of a screen or viewport position is the distance in front of the
// camera.
class Camera : public engine::ScriptComponent {
public:
    enum class ClearMode { Color, Nothing };

    static constexpr float defaultViewHeight = 10;

    ~Camera() override;
    std::string typeName() const override { return "Camera"; }

    float viewHeight() const { return viewHeight_; }
    // Throws std::invalid_argument for a height that is not above 0.
    void setViewHeight(float units);
    engine::Rect viewport() const { return viewport_; }
    void setViewport(engine::Rect fractions) { viewport_ = fractions; }
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }
    ClearMode clearMode() const { return clearMode_; }
    void setClearMode(ClearMode mode) { clearMode_ = mode; }
    engine::Color backgroundColor() const { return background_; }
    void setBackgroundColor(engine::Color c) { background_ = c; }
    std::uint32_t layerMask() const { return layerMask_; }
    void setLayerMask(std::uint32_t mask) { layerMask_ = mask; }
    // The render target it draws into instead of the screen (none: the screen); throws
    // std::invalid_argument for a texture that is no render target.
    const std::shared_ptr<Texture>& targetTexture() const { return target_; }
    void setTargetTexture(std::shared_ptr<Texture> texture);
    // The order in which cameras of equal depth draw.
    std::uint64_t sequence() const { return sequence_; }

    // The pixel size of what it draws into: its target's, else the screen's.
    engine::Vector2 targetSize() const;
    // The mapping for what it draws into now.
    CameraView view() const;
    CameraView viewFor(engine::Vector2 targetSize) const;

    engine::Vector3 worldToScreen(engine::Vector3 world) const;
    engine::Vector3 screenToWorld(engine::Vector3 screen) const;
    engine::Vector3 worldToViewport(engine::Vector3 world) const;
    engine::Vector3 viewportToWorld(engine::Vector3 viewport) const;
    engine::Vector3 screenToViewport(engine::Vector3 screen) const;
    engine::Vector3 viewportToScreen(engine::Vector3 viewport) const;

    void onCreate() override;
    void onDestroy() override;

private:
    void leave();

    float viewHeight_ = defaultViewHeight;
    engine::Rect viewport_{0, 0, 1, 1};
    float depth_ = 0;
    ClearMode clearMode_ = ClearMode::Color;
    engine::Color background_{0.19f, 0.3f, 0.47f, 1};
    std::uint32_t layerMask_ = 0xFFFFFFFFu;
    std::shared_ptr<Texture> target_;
    std::uint64_t sequence_ = 0;
    bool registered_ = false;
};

} // namespace render
