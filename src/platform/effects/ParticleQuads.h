#pragma once
#include <memory>

#include "platform/bundle/Sprite.h"
#include "platform/effects/EffectSettings.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rect.h"
#include "platform/render/BlendMode.h"
#include "platform/render/DrawList.h"

namespace effects {

class ParticleSimulation;
struct SpaceMap;

// What every particle of an emitter is drawn with: one picture (a sprite, a texture made at run
// time, or none for plain squares), one blend mode, one clip. All the quads of an emitter share
// them, so the renderer takes them in one run.
struct ParticleLook {
    const engine::GameObject* source = nullptr;
    std::shared_ptr<bundle::Sprite> sprite;
    std::shared_ptr<render::Texture> texture;
    render::BlendMode blend = render::BlendMode::Normal;
    engine::Rect clip;
    engine::Color tint{1, 1, 1, 1};
    float aspect = 1; // a frame's height over its width: a particle's size is its width
    SpriteSheet sheet;
};

// Appends one quad per live particle, mapped by `toPixels` from the simulation's space to the
// pixels drawn into: a square (or the picture's shape) of the particle's size about its position,
// turned by its angle, coloured by its colour times the look's tint, showing the frame of the
// look's sheet that its age has reached.
void appendParticleQuads(const ParticleSimulation& simulation, const SpaceMap& toPixels, const ParticleLook& look,
                         render::DrawList& out);

} // namespace effects
