#pragma once

namespace engine {
class Engine;
}

namespace testsupport {

// The services the runner's set-up adds (startup::EngineSetup), for tests below the start-up:
// the platform layers' (bundle registries, transfer driver, input, tween runner, UI toolkit with its
// template types, the script profiler), without a sound device: tests that sound install their own.
void installPlatformServices(engine::Engine& engine);
// The platform's, then the framework subsystems' (single instances, the script host link, HTTP
// limits, the widget template types).
void installFrameworkServices(engine::Engine& engine);

} // namespace testsupport
