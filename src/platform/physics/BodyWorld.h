#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/physics/LayerMatrix.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace physics {

class Body;
class HitShape;
class Link;
class ContactQueue;
class DebugOverlay;

// The engine's 2D physics: one simulated world of bodies, their colliders and the links between
// them, stepped on the engine's fixed clock. Each fixed step, after the fixed-step handlers
// (FixedUpdateBeat) and the coroutines waiting for it: objects that scripts moved carry their
// bodies along, the world advances by the fixed step, the bodies move their objects, then the
// contacts of the step go to their listeners. Once a frame after its fixed steps, smoothed bodies
// place their objects between the last two steps' results, for drawing only.
//
// Everything happens in one fixed order (creation order for bodies and colliders), so that a run
// gives the same positions bit for bit as the last one with the same inputs. An engine service,
// added after render::Graphics, with which it registers its debug drawing.
class BodyWorld {
public:
    // The simulation's own state, kept out of this header.
    struct Native;

    static BodyWorld& install(engine::Engine& engine);
    // The engine's physics world; throws engine::ServiceMissing before install.
    static BodyWorld& of(engine::Engine& engine);

    explicit BodyWorld(engine::Engine& engine);
    ~BodyWorld();
    BodyWorld(const BodyWorld&) = delete;
    BodyWorld& operator=(const BodyWorld&) = delete;

    engine::Engine& engine() const { return engine_; }
    Native& native() { return *native_; }

    // World units per second squared; (0, -9.81) at first.
    engine::Vector2 gravity() const;
    void setGravity(engine::Vector2 g);
    // Which layers' colliders touch each other (queries pick by a mask of their own).
    LayerMatrix& layers() { return layers_; }
    const LayerMatrix& layers() const { return layers_; }
    // Shapes, contacts and links drawn over what each screen camera shows.
    bool debugDraw() const { return debugDraw_; }
    void setDebugDraw(bool on) { debugDraw_ = on; }
    // Fixed steps the world has taken.
    std::uint64_t steps() const { return steps_; }

    // One fixed step of `seconds`; what the engine's fixed clock runs.
    void step(float seconds);
    // Smoothed bodies placed `progress` (0 to 1) of the way from the last step's result to this one's.
    void smooth(float progress);

    // ---- kept by the components ----
    void add(Body& body);
    void remove(Body& body);
    void add(HitShape& collider);
    void remove(HitShape& collider);
    void add(Link& link);
    void remove(Link& link);
    const std::vector<Body*>& bodies() const { return bodies_; }
    const std::vector<HitShape*>& colliders() const { return colliders_; }
    const std::vector<Link*>& links() const { return links_; }
    // Numbers that order colliders the way they were made (ties of queries go by them).
    std::uint64_t nextSequence() { return ++sequence_; }
    // The colliders on `object` and below it that sit on another body than the one they belong
    // to now (a body was added or went): they move over.
    void reattachColliders(const engine::GameObject& object);
    ContactQueue& contacts() { return *contacts_; }

private:
    void carryMovedObjects();
    void moveObjects();
    void refilterChangedLayers();

    engine::Engine& engine_;
    std::unique_ptr<Native> native_;
    std::unique_ptr<ContactQueue> contacts_;
    std::unique_ptr<DebugOverlay> overlay_;
    LayerMatrix layers_;
    std::uint32_t appliedLayerGeneration_ = 0;
    std::vector<Body*> bodies_;
    std::vector<HitShape*> colliders_;
    std::vector<Link*> links_;
    std::uint64_t sequence_ = 0;
    std::uint64_t steps_ = 0;
    std::size_t stepHook_ = 0;
    std::size_t smoothHook_ = 0;
    bool debugDraw_ = false;
};

} // namespace physics
