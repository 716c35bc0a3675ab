#pragma once

namespace lua {
class Binder;
}

namespace world {

// Binds the world layer into the binder's current module (the engine module): WorldSprite.
// The render layer's types must be bound already.
class WorldBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace world
