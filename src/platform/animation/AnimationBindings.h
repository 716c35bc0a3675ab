#pragma once

namespace lua {
class Binder;
}

namespace animation {

// Binds the animation layer into the binder's current module (the engine module): the assets
// MotionClip and StateGraph, ClipSlot (a clip a player holds, with its settings) and the ClipPlayer
// component. The engine's types and the bundle types must be bound already.
class AnimationBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace animation
