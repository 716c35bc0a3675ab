/*
 * Builds a SoundSource from JSON settings and hands it to a game object, through a function
 * registered under the component's type name. Each setting is checked as it is read, and a bad one
 * throws std::runtime_error before the component is added, so the object never receives a
 * half-configured source.
 */
#include "platform/audio/SoundSourceFactory.h"

#include <memory>
#include <stdexcept>

#include "platform/audio/SoundSource.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/GameObject.h"

namespace audio {

namespace {

using nlohmann::json;

// Only a missing key gives the fallback; a key present with null is refused like any other
// non-boolean.
bool flag(const json& settings, const char* key, bool fallback) {
    const auto it = settings.find(key);
    if (it == settings.end()) return fallback;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

float number(const json& settings, const char* key, float fallback, double low, double high) {
    const auto it = settings.find(key);
    if (it == settings.end()) return fallback;
    if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    const double value = it->get<double>();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Both limits are allowed.
    if (!(value >= low && value <= high)) {
        throw std::runtime_error(std::string("\"") + key + "\" must be from " + std::to_string(low) + " to " +
                                 std::to_string(high));
    }
    return static_cast<float>(value);
}

void addSoundSource(engine::GameObject& object, const json& settings, const bundle::AssetResolver& resolver) {
    // Configured before it is added, so that a source added to an active object already knows
    // whether it plays at start.
    auto source = std::make_unique<SoundSource>();
    // A null clip counts as left out, unlike null for the other settings.
    if (const auto clip = settings.find("clip"); clip != settings.end() && !clip->is_null()) {
        if (!bundle::AssetResolver::isReference(*clip)) throw std::runtime_error("\"clip\" must be an asset reference");
        source->setClip(resolver.resolveAs<bundle::SoundClip>(*clip));
    }
    source->setLoop(flag(settings, "loop", false));
    source->setVolume(number(settings, "volume", 1, 0, 1));
    // SoundSource::setPitch clamps to this same range; here a pitch outside it is an error
    // instead, so 10 throws and does not become 8.
    source->setPitch(number(settings, "pitch", 1, 1.0 / 64, 8));
    source->setPlayAtStart(flag(settings, "playAtStart", false));
    object.addComponent(std::move(source));
}

} // namespace

void SoundSourceFactory::registerWith(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent(typeName, &addSoundSource);
}

} // namespace audio
