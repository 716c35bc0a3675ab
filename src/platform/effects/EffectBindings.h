#pragma once

namespace lua {
class Binder;
}

namespace effects {

// Binds the effects into the binder's current module (the engine module): Emitter and
// CanvasEmitter. The toolkit's types must be bound already.
class EffectBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace effects
