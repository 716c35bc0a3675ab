#pragma once

namespace lua {

class Binder;

// Binds the engine types our engine has into the binder's current module (the engine module):
// Object, GameObject, Component, Transform, Behaviour, ScriptComponent, the bundle store's
// AssetBundle and asset kinds (BundleBindings), SoundSource (AudioBindings), the UI toolkit's
// types (UiBindings), Application, Screen, ScreenSleep, Time, StoredSettings, Resources, WebFetch
// (WebBindings), Task (ScriptTask), and the engine callback kinds nested under their owner types.
class EngineBindings {
public:
    static void Register(Binder& binder);
    // The engine module's name as scripts see it.
    static constexpr const char* ModuleName = "Engine";
};

} // namespace lua
