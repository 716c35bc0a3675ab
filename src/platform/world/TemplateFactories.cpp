/*
 * Builds a configured WorldSprite from a template's JSON settings. Registration stores
 * addWorldSprite under the type name "WorldSprite", so the registry can call it with the object,
 * its settings and the asset resolver. Every setting is read through one TemplateFields and handed
 * to the component's own setters, whose checks therefore apply to templates as well.
 */
#include "platform/world/TemplateFactories.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TemplateFields.h"
#include "platform/render/BlendMode.h"
#include "platform/world/WorldSprite.h"

namespace world {

namespace {

using Kind = WorldSprite::DrawKind;
using Blend = render::BlendMode;

void addWorldSprite(engine::GameObject& object, const nlohmann::json& settings,
                       const bundle::AssetResolver& resolver) {
    // Refused before the component is added, so these settings leave the object without a
    // half-configured renderer.
    if (settings.contains("shader") || settings.contains("material"))
        throw std::runtime_error(render::noCustomShaders());
    bundle::TemplateFields f(settings, resolver);
    auto* r = object.addComponent<WorldSprite>();
    r->setSprite(f.asset<bundle::Sprite>("sprite"));
    r->setColor(f.color("color", r->color()));
    r->setFlipX(f.boolean("flipX", false));
    r->setFlipY(f.boolean("flipY", false));
    r->setDrawKind(f.choice<Kind>(
        "drawKind", {{"simple", Kind::Simple}, {"sliced", Kind::Sliced}, {"tiled", Kind::Tiled}}, Kind::Simple));
    // Set only when given: setSize marks the size as fixed, and a call with the fallback would
    // stop a sliced or tiled picture from taking its own size.
    if (f.has("size")) r->setSize(f.vector2("size", {}));
    r->setFillCentre(f.boolean("fillCentre", true));
    r->setBlendMode(f.choice<Blend>("blendMode",
                                    {{"normal", Blend::Normal},
                                     {"additive", Blend::Additive},
                                     {"multiply", Blend::Multiply},
                                     {"premultiplied", Blend::Premultiplied}},
                                    Blend::Normal));
    // Even the fallback name passes through setSortingLayer, which throws for a name the engine's
    // sorting layers do not list.
    r->setSortingLayer(f.text("sortingLayer", r->sortingLayer()));
    r->setOrderInLayer(f.integer("orderInLayer", 0));
    r->setPointerTarget(f.boolean("pointerTarget", true));
    f.finish();
}

} // namespace

void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent("WorldSprite", addWorldSprite);
}

} // namespace world
