#pragma once
#include <memory>
#include <string>

#include "platform/bundle/Sprite.h"
#include "platform/effects/ParticleQuads.h"
#include "platform/effects/ParticleSimulation.h"
#include "platform/render/BlendMode.h"
#include "platform/ui/ListenerList.h"

namespace engine {
class Component;
class Engine;
} // namespace engine

namespace render {
class Texture;
}

namespace effects {

// What the world's emitter and the canvas's emitter share: the simulation, the picture its
// particles show, and the listeners told when it has stopped. Its component steps it with the
// emitter's place each frame and draws it with the mapping of what it draws into.
class EffectPlayer {
public:
    ParticleSimulation& simulation() { return simulation_; }
    const ParticleSimulation& simulation() const { return simulation_; }

    // Takes the settings and starts playing when they say so. A seed of 0 takes the engine's
    // next one (emitters are numbered in the order they are made, so a run repeats exactly).
    void configure(EffectSettings settings, engine::Engine& engine);
    bool configured() const { return configured_; }
    std::uint64_t seed() const { return seed_; }
    void setSeed(std::uint64_t seed);

    // Setting a sprite lets go of the texture, and the other way round.
    const std::shared_ptr<bundle::Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<bundle::Sprite> sprite);
    const std::shared_ptr<render::Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<render::Texture> texture);
    render::BlendMode blendMode() const { return blend_; }
    void setBlendMode(render::BlendMode mode) { blend_ = mode; }

    // Called once each time it stops: its cycles ran out (or it was stopped) and no particle is
    // left. A listener's error is reported as "stopped of PATH: …"; the others still run.
    ui::ListenerList<ui::UiAction>& stopped() { return stopped_; }

    // One frame: the simulation stepped, then the stopped listeners told if it has just stopped.
    void step(float dt, const SpaceMap& at, float travelled, const engine::Component& owner);
    // The look of its quads: its picture (when alive) and blend mode, with this source and clip.
    ParticleLook look(const engine::GameObject* source, engine::Rect clip, engine::Color tint) const;

private:
    ParticleSimulation simulation_;
    std::uint64_t seed_ = 1;
    bool configured_ = false;
    std::shared_ptr<bundle::Sprite> sprite_;
    std::shared_ptr<render::Texture> texture_;
    render::BlendMode blend_ = render::BlendMode::Normal;
    ui::ListenerList<ui::UiAction> stopped_;
};

} // namespace effects
