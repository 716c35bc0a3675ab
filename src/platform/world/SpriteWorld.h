#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/render/SpritePiece.h"
#include "platform/render/WorldSource.h"

namespace engine {
class Engine;
}

namespace render {
class SortingLayers;
}

namespace world {

class WorldSprite;

// The engine's sprite renderers, as the cameras see them: a source of the render layer's frame
// and hit test. Each frame (or hit test) it works out every renderer's world corners once, in
// one pass over a flat list; each camera then culls by bounding rectangle, and only what it sees
// is sorted and drawn. An engine service, added after render::Graphics, which it registers with.
class SpriteWorld : public render::WorldSource {
public:
    static SpriteWorld& install(engine::Engine& engine);
    // The engine's sprite world; throws engine::ServiceMissing before install.
    static SpriteWorld& of(engine::Engine& engine);

    explicit SpriteWorld(engine::Engine& engine);
    ~SpriteWorld() override;
    SpriteWorld(const SpriteWorld&) = delete;
    SpriteWorld& operator=(const SpriteWorld&) = delete;

    void add(WorldSprite& renderer);
    void remove(WorldSprite& renderer);
    std::size_t count() const { return renderers_.size() - holes_; }

    void prepare() override;
    void collect(const render::CameraView& view, const engine::Rect& area, render::CandidateSink& out) override;
    void emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) override;
    bool hits(const render::CameraView& view, std::uint32_t item, engine::Vector2 world,
              engine::Vector2 pixel) override;
    engine::GameObject* objectOf(std::uint32_t item) override;

private:
    // A renderer's world placement for this frame: its local x and y axes and origin as world
    // points (the object's own and its parents' positions, turns, scales and the flips).
    struct Placed {
        bool shown = false;
        int layer = 0;
        float z = 0;
        engine::Vector2 origin;
        engine::Vector2 axisX;
        engine::Vector2 axisY;
        engine::Rect rect;   // the drawn rectangle in local units
        engine::Rect bounds; // the smallest world rectangle around it
        engine::Vector2 toWorld(engine::Vector2 local) const {
            return {origin.x + axisX.x * local.x + axisY.x * local.y, origin.y + axisX.y * local.x + axisY.y * local.y};
        }
        // The drawn rectangle's world corners: lower-left, upper-left, upper-right, lower-right.
        std::array<engine::Vector2, 4> corners() const {
            return {toWorld({rect.x, rect.y}), toWorld({rect.x, rect.yMax()}), toWorld({rect.xMax(), rect.yMax()}),
                    toWorld({rect.xMax(), rect.y})};
        }
    };

    void place(const WorldSprite& renderer, Placed& out) const;
    void closeHoles();

    void emitPiece(const render::CameraView& view, const WorldSprite& r, const Placed& p,
                   const render::SpritePiece& piece, render::DrawList& out) const;

    engine::Engine& engine_;
    const render::SortingLayers& layers_;
    std::vector<WorldSprite*> renderers_;
    std::vector<Placed> placed_;
    std::vector<render::SpritePiece> pieces_;
    std::size_t holes_ = 0;
};

} // namespace world
