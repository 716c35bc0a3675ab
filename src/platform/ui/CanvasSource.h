#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/render/ScreenSource.h"
#include "platform/render/WorldSource.h"

namespace engine {
class Engine;
}

namespace ui {

class Canvas;
struct PlacedDrawable;

// The toolkit's canvases as the render layer's frame sees them: the screen canvases are the
// frame's last pass; canvases in a camera's space or in the world are items that cameras sort
// among their world objects, each drawn whole (its items moved from its own units into the
// camera's pixels) and hit through its own hit test.
class CanvasSource : public render::WorldSource, public render::ScreenSource {
public:
    // What the last hit found on a canvas: the drawable and the point in the canvas's own units.
    struct Hit {
        Canvas* canvas = nullptr;
        const PlacedDrawable* placed = nullptr;
        engine::Vector2 point;
    };

    explicit CanvasSource(engine::Engine& engine) : engine_(engine) {}

    void appendScreenItems(render::DrawList& out) override;

    void prepare() override;
    void collect(const render::CameraView& view, const engine::Rect& area, render::CandidateSink& out) override;
    void emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) override;
    bool hits(const render::CameraView& view, std::uint32_t item, engine::Vector2 world,
              engine::Vector2 pixel) override;
    engine::GameObject* objectOf(std::uint32_t item) override;

    // Valid until the canvas changes; taken right after the hit test that made it.
    const Hit& lastHit() const { return lastHit_; }

private:
    engine::Engine& engine_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> onScreen_;  // kept, so that a frame's list of them takes no heap
    Hit lastHit_;
};

} // namespace ui
