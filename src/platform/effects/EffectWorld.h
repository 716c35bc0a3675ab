#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/render/WorldSource.h"

namespace engine {
class Engine;
}

namespace render {
class SortingLayers;
}

namespace effects {

class CanvasEmitter;
class Emitter;

// The engine's particle emitters: it steps every active one once a frame, after the per-frame
// handlers (so an emitter a script moved this frame emits from where it is now), and is the
// cameras' source of the world's emitters (it registers with render::Graphics). An emitter
// without particles costs its step's clock and nothing else: it is neither sorted nor drawn, and
// one whose particles lie outside a camera's view is culled by their bounds. An engine service,
// added after render::Graphics and ui::Toolkit.
class EffectWorld : public render::WorldSource {
public:
    static EffectWorld& install(engine::Engine& engine);
    // The engine's effects; throws engine::ServiceMissing before install.
    static EffectWorld& of(engine::Engine& engine);

    explicit EffectWorld(engine::Engine& engine);
    ~EffectWorld() override;
    EffectWorld(const EffectWorld&) = delete;
    EffectWorld& operator=(const EffectWorld&) = delete;

    void add(Emitter& emitter);
    void remove(Emitter& emitter);
    void add(CanvasEmitter& emitter);
    void remove(CanvasEmitter& emitter);
    // The seed of an emitter made without one: 1, 2, 3, ... in the order they are made.
    std::uint64_t nextSeed() { return ++seeds_; }

    // One frame of every active, enabled emitter.
    void step(float dt);

    void prepare() override;
    void collect(const render::CameraView& view, const engine::Rect& area, render::CandidateSink& out) override;
    void emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) override;
    bool hits(const render::CameraView& view, std::uint32_t item, engine::Vector2 world,
              engine::Vector2 pixel) override;
    engine::GameObject* objectOf(std::uint32_t item) override;

private:
    struct Placed {
        bool shown = false;
        int layer = 0;
        float z = 0;
        engine::Rect bounds; // of its particles, in the world
    };

    void place(const Emitter& emitter, Placed& out) const;
    void closeHoles();

    engine::Engine& engine_;
    const render::SortingLayers& layers_;
    std::size_t hook_ = 0;
    std::vector<Emitter*> emitters_;
    std::vector<CanvasEmitter*> canvasEmitters_;
    std::vector<Placed> placed_;
    std::uint64_t seeds_ = 0;
    bool holes_ = false;
};

} // namespace effects
