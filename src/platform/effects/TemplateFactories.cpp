/*
 * Turns template fields into configured emitter components, for world objects and canvas objects
 * alike. Both factories lay the given fields over those of a named effect file, refuse shader
 * fields, then read the merged set through one TemplateFields and hand the result to configure.
 * Registration ties each factory to the type name that templates use.
 */
#include "platform/effects/TemplateFactories.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TextFile.h"
#include "platform/bundle/TemplateFields.h"
#include "platform/effects/CanvasEmitter.h"
#include "platform/effects/EffectReader.h"
#include "platform/effects/Emitter.h"
#include "platform/engine/JsonReader.h"
#include "platform/render/BlendMode.h"

namespace effects {

namespace {

using Blend = render::BlendMode;

Blend blendOf(bundle::TemplateFields& f) {
    return f.choice<Blend>("blendMode",
                           {{"normal", Blend::Normal},
                            {"additive", Blend::Additive},
                            {"multiply", Blend::Multiply},
                            {"premultiplied", Blend::Premultiplied}},
                           Blend::Normal);
}

// Called on the merged fields, so a shader named in the effect file is refused as well. The key's
// presence is enough, whatever its value.
void refuseShaders(const nlohmann::json& settings) {
    if (settings.contains("shader") || settings.contains("material"))
        throw std::runtime_error(render::noCustomShaders());
}

// The fields of the effect file an `effect` field names, under the component's own (which win).
nlohmann::json withEffect(const nlohmann::json& settings, const bundle::AssetResolver& resolver) {
    const auto it = settings.find("effect");
    if (it == settings.end()) return settings;
    const auto file = resolver.resolveAs<bundle::TextFile>(*it);
    if (!file) throw std::runtime_error("field \"effect\" must name an effect file");
    nlohmann::json merged = engine::JsonReader::parse(file->text(), "effect " + file->name(), {.strictKeys = true});
    if (!merged.is_object()) throw std::runtime_error("effect " + file->name() + " must be a JSON object of fields");
    // Effect files do not build on each other, so the merge is one level deep and cannot loop.
    if (merged.contains("effect")) throw std::runtime_error("effect " + file->name() + " names another effect");
    // Whole top-level values are replaced: an object given by the component displaces the file's
    // object of that name and is not merged into it.
    for (const auto& [key, value] : settings.items()) {
        if (key != "effect") merged[key] = value;
    }
    return merged;
}

void addEmitter(engine::GameObject& object, const nlohmann::json& given, const bundle::AssetResolver& resolver) {
    const nlohmann::json settings = withEffect(given, resolver);
    refuseShaders(settings);
    bundle::TemplateFields f(settings, resolver, EffectReader::rawFields());
    auto* e = object.addComponent<Emitter>();
    e->player().setSprite(f.asset<bundle::Sprite>("sprite"));
    e->player().setBlendMode(blendOf(f));
    // Without the field, the layer the new component already has is kept.
    e->setSortingLayer(f.text("sortingLayer", e->sortingLayer()));
    e->setOrderInLayer(f.integer("orderInLayer", 0));
    // The effect's own fields are read through the same `f`, so this has to stay ahead of finish.
    EffectSettings s = EffectReader::read(f, settings);
    f.finish();
    e->configure(std::move(s));
}

void addCanvasEmitter(engine::GameObject& object, const nlohmann::json& given, const bundle::AssetResolver& resolver) {
    const nlohmann::json settings = withEffect(given, resolver);
    refuseShaders(settings);
    bundle::TemplateFields f(settings, resolver, EffectReader::rawFields());
    auto* e = object.addComponent<CanvasEmitter>();
    e->player().setSprite(f.asset<bundle::Sprite>("sprite"));
    e->player().setBlendMode(blendOf(f));
    // Takes a tint where addEmitter takes a sorting layer and order; without one the component
    // keeps its colour.
    e->setColor(f.color("tint", e->color()));
    EffectSettings s = EffectReader::read(f, settings);
    f.finish();
    e->configure(std::move(s));
}

} // namespace

void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent("Emitter", addEmitter);
    registry.addComponent("CanvasEmitter", addCanvasEmitter);
}

} // namespace effects
