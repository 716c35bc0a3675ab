#pragma once

namespace lua {
class Binder;
}

namespace render {

// Binds the render layer into the binder's current module (the engine module): Camera, Texture,
// Graphics (what the front end drew last), SortingLayers and Shader (which refuses custom
// shaders). ScriptComponent must be bound already.
class RenderBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace render
