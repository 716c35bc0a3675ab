#include "platform/animation/ClipPlayerFactory.h"

#include <cmath>
#include <stdexcept>

#include "platform/animation/ClipPlayer.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/MotionClip.h"
#include "platform/engine/GameObject.h"

namespace animation {

namespace {

using nlohmann::json;

void refuseUnknownKeys(const json& settings) {
    for (const auto& [key, value] : settings.items()) {
        if (key != "type" && key != "clips" && key != "playAtStart" && key != "speed" && key != "unscaledTime") {
            throw std::runtime_error("ClipPlayer has no setting \"" + key +
                                     "\" (it has clips, playAtStart, speed and unscaledTime)");
        }
    }
}

void addClips(ClipPlayer& player, const json& settings, const bundle::AssetResolver& resolver) {
    const auto clips = settings.find("clips");
    if (clips == settings.end() || clips->is_null()) return;
    if (!clips->is_array()) throw std::runtime_error("\"clips\" must be a list of asset references");
    for (const json& reference : *clips) {
        if (!bundle::AssetResolver::isReference(reference)) throw std::runtime_error("\"clips\" holds asset references");
        player.addClip(resolver.resolveAs<bundle::MotionClip>(reference));
    }
}

void addClipPlayer(engine::GameObject& object, const json& settings, const bundle::AssetResolver& resolver) {
    if (!settings.is_object()) throw std::runtime_error("a ClipPlayer's settings are an object");
    refuseUnknownKeys(settings);
    // Added first: a player binds its clips to the objects it finds below its own.
    auto* player = object.addComponent<ClipPlayer>();
    addClips(*player, settings, resolver);
    if (const auto it = settings.find("speed"); it != settings.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>())) throw std::runtime_error("\"speed\" must be a number");
        player->setSpeed(it->get<double>());
    }
    if (const auto it = settings.find("unscaledTime"); it != settings.end()) {
        if (!it->is_boolean()) throw std::runtime_error("\"unscaledTime\" must be true or false");
        player->setUnscaledTime(it->get<bool>());
    }
    if (const auto it = settings.find("playAtStart"); it != settings.end() && !it->is_null()) {
        if (!it->is_string()) throw std::runtime_error("\"playAtStart\" must be the name of a clip");
        if (!player->slot(it->get<std::string>())) {
            throw std::runtime_error("\"playAtStart\" names " + it->get<std::string>() + ", which the player does not hold");
        }
        player->setPlayAtStart(it->get<std::string>());
    }
}

} // namespace

void ClipPlayerFactory::registerWith(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent(typeName, &addClipPlayer);
}

} // namespace animation
