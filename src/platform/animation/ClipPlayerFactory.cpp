/*
 * Turns the JSON settings of a template component into a configured ClipPlayer or StatePlayer on a
 * game object. Registration hands the registry one function per type; each checks the shape and
 * keys of the settings, reads the plain values, resolves the asset references and sets up the
 * component. A setting that does not fit is reported by throwing std::runtime_error with a message
 * that names it.
 */
#include "platform/animation/ClipPlayerFactory.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

#include "platform/animation/ClipPlayer.h"
#include "platform/animation/StatePlayer.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/MotionClip.h"
#include "platform/bundle/StateGraph.h"
#include "platform/engine/GameObject.h"

namespace animation {

namespace {

using nlohmann::json;

// Needs an object, which the callers check first. A misspelt key is answered with the keys that
// exist: "sped" on a StatePlayer gives "(it has graph, speed, unscaledTime)".
void refuseUnknownKeys(const json& settings, std::initializer_list<const char*> keys, const std::string& type) {
    for (const auto& [key, value] : settings.items()) {
        // The key that chose the component is part of the same object, so it is let through for
        // both types.
        if (key == "type") continue;
        bool known = false;
        std::string listed;
        for (const char* k : keys) {
            known = known || key == k;
            listed += std::string(listed.empty() ? "" : ", ") + k;
        }
        if (!known) throw std::runtime_error(type + " has no setting \"" + key + "\" (it has " + listed + ")");
    }
}

double speedOf(const json& settings) {
    const auto it = settings.find("speed");
    if (it == settings.end()) return 1;
    // A missing speed means 1, but a null one is refused here, unlike a null "clips" or "graph",
    // which counts as left out.
    if (!it->is_number() || !std::isfinite(it->get<double>())) throw std::runtime_error("\"speed\" must be a number");
    return it->get<double>();
}

bool unscaledOf(const json& settings) {
    const auto it = settings.find("unscaledTime");
    if (it == settings.end()) return false;
    if (!it->is_boolean()) throw std::runtime_error("\"unscaledTime\" must be true or false");
    return it->get<bool>();
}

void addClips(ClipPlayer& player, const json& settings, const bundle::AssetResolver& resolver) {
    const auto clips = settings.find("clips");
    if (clips == settings.end() || clips->is_null()) return;
    if (!clips->is_array()) throw std::runtime_error("\"clips\" must be a list of asset references");
    for (const json& reference : *clips) {
        if (!bundle::AssetResolver::isReference(reference))
            throw std::runtime_error("\"clips\" holds asset references");
        // No name is passed, so the clip goes by its own name without ".clip". Of two clips that
        // come to the same name, the later replaces the earlier.
        player.addClip(resolver.resolveAs<bundle::MotionClip>(reference));
    }
}

void addClipPlayer(engine::GameObject& object, const json& settings, const bundle::AssetResolver& resolver) {
    if (!settings.is_object()) throw std::runtime_error("a ClipPlayer's settings are an object");
    refuseUnknownKeys(settings, {"clips", "playAtStart", "speed", "unscaledTime"}, "ClipPlayer");
    // Both values are read before the component is added, so a wrong one throws while the object
    // is still untouched.
    const double speed = speedOf(settings);
    const bool unscaled = unscaledOf(settings);
    // Added first: a player binds its clips to the objects it finds below its own.
    auto* player = object.addComponent<ClipPlayer>();
    addClips(*player, settings, resolver);
    player->setSpeed(speed);
    player->setUnscaledTime(unscaled);
    if (const auto it = settings.find("playAtStart"); it != settings.end() && !it->is_null()) {
        if (!it->is_string()) throw std::runtime_error("\"playAtStart\" must be the name of a clip");
        // Checked after the clips are added, because the name is looked up among those the player
        // now holds.
        if (!player->slot(it->get<std::string>())) {
            throw std::runtime_error("\"playAtStart\" names " + it->get<std::string>() +
                                     ", which the player does not hold");
        }
        player->setPlayAtStart(it->get<std::string>());
    }
}

void addStatePlayer(engine::GameObject& object, const json& settings, const bundle::AssetResolver& resolver) {
    if (!settings.is_object()) throw std::runtime_error("a StatePlayer's settings are an object");
    refuseUnknownKeys(settings, {"graph", "speed", "unscaledTime"}, "StatePlayer");
    const double speed = speedOf(settings);
    // Stricter than a ClipPlayer, which takes a speed below 0.
    if (speed < 0) throw std::runtime_error("\"speed\" must be 0 or more");
    const bool unscaled = unscaledOf(settings);
    std::shared_ptr<bundle::StateGraph> graph;
    if (const auto it = settings.find("graph"); it != settings.end() && !it->is_null()) {
        if (!bundle::AssetResolver::isReference(*it)) throw std::runtime_error("\"graph\" must be an asset reference");
        // Resolved before the component is added, so a reference that fails leaves no StatePlayer
        // on the object.
        graph = resolver.resolveAs<bundle::StateGraph>(*it);
    }
    auto* player = object.addComponent<StatePlayer>();
    player->setSpeed(speed);
    player->setUnscaledTime(unscaled);
    // Without a graph, or with a null one, the component is still made and simply gets none.
    if (graph) player->setGraph(std::move(graph));
}

} // namespace

void ClipPlayerFactory::registerWith(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent(typeName, &addClipPlayer);
    registry.addComponent(stateTypeName, &addStatePlayer);
}

} // namespace animation
