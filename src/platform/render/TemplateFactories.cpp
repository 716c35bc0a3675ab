/*
 * Registers the builder that makes a Camera component from a template's settings: each setting is
 * read by key, with a fallback, and handed straight to the matching setter.
 */
#include "platform/render/TemplateFactories.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/TemplateFields.h"
#include "platform/render/Camera.h"

namespace render {

namespace {

void addCamera(engine::GameObject& object, const nlohmann::json& settings, const bundle::AssetResolver& resolver) {
    bundle::TemplateFields f(settings, resolver);
    // The component is added before the settings are read because its own viewport and background
    // colour are the fallbacks for those two keys; the other fallbacks are fixed here.
    auto* camera = object.addComponent<Camera>();
    camera->setViewHeight(f.number("viewHeight", Camera::defaultViewHeight));
    camera->setViewport(f.rect("viewport", camera->viewport()));
    camera->setDepth(f.number("depth", 0));
    camera->setClearMode(f.choice<Camera::ClearMode>(
        "clearMode", {{"color", Camera::ClearMode::Color}, {"nothing", Camera::ClearMode::Nothing}},
        Camera::ClearMode::Color));
    camera->setBackgroundColor(f.color("backgroundColor", camera->backgroundColor()));
    // A mask of 32 bits; -1 (every bit set) draws every layer.
    camera->setLayerMask(static_cast<std::uint32_t>(f.integer("layerMask", -1)));
    f.finish();
}

} // namespace

void registerTemplateFactories(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent("Camera", addCamera);
}

} // namespace render
