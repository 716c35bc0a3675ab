#pragma once
#include <cstdint>
#include <string>

#include "platform/effects/EffectPlayer.h"
#include "platform/engine/ScriptComponent.h"

namespace render {
class SortingLayers;
}

namespace effects {

// A particle emitter on an object in the world, drawn by the cameras whose layer mask holds the
// object's layer and sorted among sprite renderers as they are: by sorting layer, then order in
// the layer, then distance. Its particles are drawn as one run of quads of its picture in its
// blend mode. Stepped each frame by the engine's EffectWorld while the object is active and the
// emitter enabled.
class Emitter : public engine::ScriptComponent {
public:
    ~Emitter() override;
    std::string typeName() const override { return "Emitter"; }

    EffectPlayer& player() { return player_; }
    const EffectPlayer& player() const { return player_; }
    void configure(EffectSettings settings) { player_.configure(std::move(settings), gameObject()->engine()); }

    // The sorting layer by name; a name the engine's sorting layers do not list throws
    // std::invalid_argument. A layer dropped from the list later sorts as "Default".
    const std::string& sortingLayer() const { return sortingLayer_; }
    void setSortingLayer(const std::string& name);
    int orderInLayer() const { return orderInLayer_; }
    void setOrderInLayer(int order) { orderInLayer_ = order; }
    int sortingLayerIndex(const render::SortingLayers& layers) const;

    // One frame of the simulation, placed where the object is now.
    void advance(float dt);
    // Where the simulation's space lies in the world.
    SpaceMap simulationToWorld() const;

    void onCreate() override;
    void onDestroy() override;

private:
    void leave();

    EffectPlayer player_;
    std::string sortingLayer_ = "Default";
    int orderInLayer_ = 0;
    mutable int layerIndex_ = 0;
    mutable std::uint32_t layerGeneration_ = 0;
    engine::Vector2 lastPosition_;
    bool registered_ = false;
};

} // namespace effects
