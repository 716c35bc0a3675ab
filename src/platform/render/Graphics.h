#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/render/Frame.h"
#include "platform/render/SortingLayers.h"
#include "platform/render/WorldSource.h"

namespace engine {
class Engine;
}

namespace render {

class Camera;
class ScreenSource;
class TargetDrawer;
class Texture;

// What a frame's drawing needs per engine: the cameras, the sources of what they draw (registered
// by the layers above: the world's sprite renderers, the toolkit's canvases), the sorting layers,
// the frame's draw list built from all of them, the pointer's ray into the cameras, and what the
// front end last drew. An engine service: the application adds it while it sets the engine up,
// before the layers that draw through it.
class Graphics {
public:
    // What the front end drew of the last frame it drew.
    struct DrawnFrame {
        long frame = 0;            // the engine's frame count then (0: nothing drawn yet)
        std::size_t drawCalls = 0; // geometry submissions to the renderer
        std::size_t quads = 0;
        std::size_t texts = 0;
        std::size_t passes = 0;
        std::size_t clears = 0; // viewports filled with a camera's background
    };

    // What lies under a screen point in the world: the topmost item of the topmost camera.
    struct RayHit {
        engine::Ref<Camera> camera;
        engine::GameObject* object = nullptr;
        engine::Vector3 world;
        WorldSource* source = nullptr;
        std::uint32_t item = 0;
    };

    static Graphics& install(engine::Engine& engine);
    // The engine's graphics; throws engine::ServiceMissing before install.
    static Graphics& of(engine::Engine& engine);

    explicit Graphics(engine::Engine& engine);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    engine::Engine& engine() const { return engine_; }

    // ---- what draws ----
    void addCamera(Camera& camera);
    void removeCamera(const Camera& camera);
    // The cameras that draw (active and enabled), in drawing order: those of render targets by
    // depth, then those of the screen by depth; equal depths in the order they were made.
    std::vector<Camera*> drawingCameras() const;
    // The same into `out` (emptied first), whose storage a caller keeps from frame to frame.
    void drawingCameras(std::vector<Camera*>& out) const;
    std::uint64_t nextCameraSequence() { return ++cameraSequence_; }

    void addWorldSource(WorldSource& source);
    void removeWorldSource(const WorldSource& source);
    void setScreenSource(ScreenSource* source) { screenSource_ = source; }

    SortingLayers& sortingLayers() { return sortingLayers_; }
    // A small number for a texture name (a bundle's atlas), the same for the engine's life, so
    // that items of one texture sort next to each other; numbers go by first use.
    std::uint16_t textureKey(const std::string& name);
    std::uint16_t textureKey(const Texture& texture);

    // ---- frames ----
    // Every pass of a frame for the engine's screen: the render targets' cameras, the screen's
    // cameras, then the screen-space items over them. Valid until the next build.
    const Frame& buildFrame();
    // The passes of the cameras that draw into render targets only.
    const Frame& buildTargetFrame();
    // The topmost thing under a screen point that takes the pointer, camera by camera from the
    // last drawn; nothing when no camera of the screen shows a pointer target there.
    std::optional<RayHit> raycast(engine::Vector2 screen);

    // ---- the front end ----
    void setDrawn(const DrawnFrame& drawn) { drawn_ = drawn; }
    const DrawnFrame& drawn() const { return drawn_; }
    // The front end that draws render targets on request (none: render targets cannot be read).
    void setTargetDrawer(TargetDrawer* drawer) { targetDrawer_ = drawer; }
    // Draws what the cameras of render targets show now and copies `target`'s pixels into it;
    // throws std::runtime_error when no front end draws in this run.
    void readBack(Texture& target);

private:
    void buildPasses(bool screen);
    void addCameraPass(Camera& camera);
    void collect(const CameraView& view, const engine::Rect& area);

    engine::Engine& engine_;
    std::vector<engine::Ref<Camera>> cameras_;
    std::vector<WorldSource*> sources_;
    ScreenSource* screenSource_ = nullptr;
    TargetDrawer* targetDrawer_ = nullptr;
    SortingLayers sortingLayers_;
    std::map<std::string, std::uint16_t> textureKeys_;
    std::map<const Texture*, std::uint16_t> runtimeKeys_;
    Frame frame_;
    std::vector<WorldCandidate> candidates_;
    std::vector<Camera*> drawing_;  // the frame's cameras, kept so that a frame takes no heap
    DrawnFrame drawn_;
    std::uint64_t cameraSequence_ = 0;
};

} // namespace render
