#pragma once

namespace lua {

class Binder;

// Binds the engine's own types into the binder's current module (the engine module): Object,
// GameObject, Component, Transform, Behaviour, ScriptComponent, Application, Screen, ScreenSleep,
// Time, StoredSettings and Task (ScriptTask). The layers above bind theirs into the same module
// after it (bundle::BundleBindings, audio::AudioBindings, ui::UiBindings, web::WebBindings).
class EngineBindings {
public:
    static void Register(Binder& binder);
    // The engine module's name as scripts see it.
    static constexpr const char* ModuleName = "Engine";
};

} // namespace lua
