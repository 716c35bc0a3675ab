#pragma once

namespace lua {
class Binder;
}

namespace physics {

// Binds the physics layer into the binder's current module (the engine module): the world's
// settings (BodyWorld), the queries (PhysicsQueries), the collider base and the outlines not
// bound lazily, the links, contact listeners and what they hear. Body, HitBox, HitCircle
// and HitCapsule are bound on their first `require`; requiring a 3D-only type
// (HitMesh, HitSphere, CharacterMover) raises why it is not offered.
class PhysicsBindings {
public:
    static void Register(lua::Binder& binder);
};

// The parts, one source each.
void bindBody(lua::Binder& binder);
void bindColliders(lua::Binder& binder);
void bindLazyColliders(lua::Binder& binder);
void bindLinks(lua::Binder& binder);

} // namespace physics
