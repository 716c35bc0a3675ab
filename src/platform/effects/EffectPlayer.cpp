#include "platform/effects/EffectPlayer.h"

#include "platform/effects/EffectWorld.h"
#include "platform/engine/Component.h"
#include "platform/render/Texture.h"

namespace effects {

void EffectPlayer::configure(EffectSettings settings, engine::Engine& engine) {
    const std::uint64_t seed = settings.seed != 0 ? settings.seed : EffectWorld::of(engine).nextSeed();
    const bool starts = settings.startsPlaying;
    // A new run: what an earlier configuration started (the defaults a component takes when it
    // is made before its settings) does not carry over.
    simulation_ = ParticleSimulation(std::move(settings));
    configured_ = true;
    setSeed(seed);
    if (starts) simulation_.play();
}

void EffectPlayer::setSeed(std::uint64_t seed) {
    seed_ = seed == 0 ? 1 : seed;
    simulation_.reseed(seed_);
}

void EffectPlayer::setSprite(std::shared_ptr<bundle::Sprite> sprite) {
    sprite_ = std::move(sprite);
    if (sprite_) texture_.reset();
}

void EffectPlayer::setTexture(std::shared_ptr<render::Texture> texture) {
    texture_ = std::move(texture);
    if (texture_) sprite_.reset();
}

void EffectPlayer::step(float dt, const SpaceMap& at, float travelled, const engine::Component& owner) {
    simulation_.step(dt, at, travelled);
    if (simulation_.takeStopped()) stopped_.invoke(owner, "stopped");
}

ParticleLook EffectPlayer::look(const engine::GameObject* source, engine::Rect clip, engine::Color tint) const {
    ParticleLook look;
    look.source = source;
    look.blend = blend_;
    look.clip = clip;
    look.tint = tint;
    if (sprite_ && sprite_->alive()) {
        look.sprite = sprite_;
        if (sprite_->width() > 0)
            look.aspect = static_cast<float>(sprite_->height()) / static_cast<float>(sprite_->width());
    } else if (texture_ && texture_->alive()) {
        look.texture = texture_;
        if (texture_->width() > 0)
            look.aspect = static_cast<float>(texture_->height()) / static_cast<float>(texture_->width());
    }
    // A particle shows one frame of the sheet, so it takes a frame's shape.
    look.sheet = simulation_.settings().sheet;
    look.aspect *= static_cast<float>(look.sheet.columns) / static_cast<float>(look.sheet.rows);
    return look;
}

} // namespace effects
