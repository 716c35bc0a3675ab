/*
 * Installs the services tests need on an engine in two layers, the framework's on top of the
 * platform's. Each function is meant for an engine's set-up, before code that looks the services
 * up.
 */
#include "support/ServiceSetUp.h"

#include "core/EngineInstances.h"
#include "core/ScriptHostLink.h"
#include "http/RequestLimits.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "platform/lua/LuaProfiler.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/TemplateFactories.h"
#include "platform/ui/Toolkit.h"
#include "platform/web/TransferDriver.h"
#include "windows/WidgetFactories.h"

namespace testsupport {

void installPlatformServices(engine::Engine& engine) {
    bundle::BundleRegistry::install(engine);
    // install() hands back the engine's registry, which is filled with the template types straight
    // away.
    ui::registerTemplateFactories(bundle::ComponentFactoryRegistry::install(engine));
    web::TransferDriver::install(engine);
    input::InputService::install(engine);
    tween::TweenRunner::install(engine);
    ui::Toolkit::install(engine);
    lua::LuaProfiler::install(engine);
}

void installFrameworkServices(engine::Engine& engine) {
    // Must come first: the widget factories below are added to the component registry that this
    // call installs.
    installPlatformServices(engine);
    core::EngineInstances::install(engine);
    core::ScriptHostLink::install(engine);
    http::RequestLimits::install(engine);
    windows::registerWidgetFactories(bundle::ComponentFactoryRegistry::of(engine));
}

} // namespace testsupport
