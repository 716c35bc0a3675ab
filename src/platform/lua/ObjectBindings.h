#pragma once

namespace lua {

class Binder;

// Binds the scene objects into the binder's current module (the engine module): Object,
// GameObject, Component, Transform, Behaviour and ScriptComponent.
class ObjectBindings {
public:
    static void Register(Binder& binder);
};

} // namespace lua
