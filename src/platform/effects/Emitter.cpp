/*
 * Joins a particle simulation to an object in the world. Creation adds the emitter to the engine's
 * EffectWorld, and `leave` takes it out again. On each `advance` the object's present place and
 * the distance it has moved go to the player, which runs the simulation.
 */
#include "platform/effects/Emitter.h"

#include <cmath>

#include "platform/effects/EffectWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Graphics.h"

namespace effects {

Emitter::~Emitter() { leave(); }

void Emitter::onCreate() {
    EffectWorld::of(gameObject()->engine()).add(*this);
    registered_ = true;
    // Without this the first `advance` would count the way from (0, 0) to the object as distance
    // travelled.
    lastPosition_ = SpaceMap::of(*transform()).origin;
    // Made by a template under an inactive parent, it has its settings already.
    if (!player_.configured()) player_.configure({}, gameObject()->engine());
}

void Emitter::onDestroy() { leave(); }

void Emitter::leave() {
    // Both `onDestroy` and the destructor come here; the flag makes the second call do nothing.
    if (!registered_ || !gameObject()) return;
    registered_ = false;
    if (auto* effects = gameObject()->engine().services().find<EffectWorld>()) effects->remove(*this);
}

void Emitter::setSortingLayer(const std::string& name) {
    auto& layers = render::Graphics::of(gameObject()->engine()).sortingLayers();
    layerIndex_ = layers.checkedIndex(name);
    layerGeneration_ = layers.generation();
    sortingLayer_ = name;
}

int Emitter::sortingLayerIndex(const render::SortingLayers& layers) const {
    // The name is looked up again when the list's generation has changed; otherwise the index kept
    // from last time serves.
    if (layerGeneration_ != layers.generation()) {
        const int index = layers.indexOf(sortingLayer_);
        layerIndex_ = index >= 0 ? index : layers.defaultIndex();
        layerGeneration_ = layers.generation();
    }
    return layerIndex_;
}

SpaceMap Emitter::simulationToWorld() const {
    if (player_.simulation().settings().space == SimulationSpace::Outer) return {};
    return SpaceMap::of(*transform());
}

void Emitter::advance(float dt) {
    const SpaceMap world = SpaceMap::of(*transform());
    const engine::Vector2 moved = world.origin - lastPosition_;
    lastPosition_ = world.origin;
    const bool outer = player_.simulation().settings().space == SimulationSpace::Outer;
    // In outer space particles are born at the object's place in the world; otherwise they are
    // born about the origin, and `simulationToWorld` places them.
    player_.step(dt, outer ? world : SpaceMap{}, std::hypot(moved.x, moved.y), *this);
}

} // namespace effects
