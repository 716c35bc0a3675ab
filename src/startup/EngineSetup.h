#pragma once
#include "platform/audio/SoundDevice.h"

namespace engine {
class Engine;
}

namespace startup {

// Sets an engine up for the framework: adds, in the order they build on each other, every service
// that the platform layers and the subsystems keep per engine. The engine destroys them in the
// reverse order, after its scene objects. Call once, before the first scene is built.
//
// The order: the bundle registries, the transfer driver, the input, the tween runner, the UI
// toolkit (and its template types), the sound device (and its template type), the script
// profiler's names, the observers of the Lua states, the framework's single instances and the
// link to the script host, the HTTP limits, the script constants, and last the framework's widget
// template types.
class EngineSetup {
public:
    static void install(engine::Engine& engine, const audio::SoundDeviceOptions& sound = {});
};

} // namespace startup
