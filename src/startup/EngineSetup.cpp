/*
 * Equips one engine with the services the platform layers and the framework look up on it later.
 * Most steps only add a service, while the component factory registry is kept at hand so that each
 * layer can add its own template types to it. Where a layer has both, its service is installed
 * just before its types are registered.
 */
#include "startup/EngineSetup.h"

#include "core/EngineInstances.h"
#include "core/ScriptHostLink.h"
#include "http/RequestLimits.h"
#include "platform/animation/ClipRunner.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/effects/EffectWorld.h"
#include "platform/effects/TemplateFactories.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/lua/LuaProfiler.h"
#include "platform/lua/StateObservers.h"
#include "platform/physics/BodyWorld.h"
#include "platform/physics/TemplateFactories.h"
#include "platform/render/Graphics.h"
#include "platform/render/TemplateFactories.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/TemplateFactories.h"
#include "platform/ui/Toolkit.h"
#include "platform/web/TransferDriver.h"
#include "platform/world/SpriteWorld.h"
#include "platform/world/TemplateFactories.h"
#include "startup/LuaConst.h"
#include "windows/WidgetFactories.h"

namespace startup {

void EngineSetup::install(engine::Engine& engine, const audio::SoundDeviceOptions& sound) {
    bundle::BundleRegistry::install(engine);
    // The reference is passed to every registerTemplateFactories call below and to the widget
    // factories, so all template types land in this one registry.
    bundle::ComponentFactoryRegistry& templates = bundle::ComponentFactoryRegistry::install(engine);
    web::TransferDriver::install(engine);
    input::InputService::install(engine);
    tween::TweenRunner::install(engine);
    render::Graphics::install(engine);
    render::registerTemplateFactories(templates);
    world::SpriteWorld::install(engine);
    world::registerTemplateFactories(templates);
    physics::BodyWorld::install(engine);
    physics::registerTemplateFactories(templates);
    ui::Toolkit::install(engine);
    ui::registerTemplateFactories(templates);
    effects::EffectWorld::install(engine);
    effects::registerTemplateFactories(templates);
    // The only service here that takes settings from the caller; they default to an empty
    // SoundDeviceOptions.
    audio::SoundDevice::install(engine, sound);
    animation::ClipRunner::install(engine);
    lua::LuaProfiler::install(engine);
    lua::StateObservers::install(engine);
    core::EngineInstances::install(engine);
    // LuaClient sets itself as the caller on this link when it is created, and LuaClient::Instance
    // finds the host through it.
    core::ScriptHostLink::install(engine);
    http::RequestLimits::install(engine);
    LuaConst::install(engine);
    windows::registerWidgetFactories(templates);
}

} // namespace startup
