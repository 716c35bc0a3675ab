#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/physics/SimHandles.h"
#include "platform/render/HitShape.h"

namespace physics {

class Body;
class BodyWorld;

// The outline of a body, on the body's object or an object below it: a box, circle, capsule,
// polygon, edge or chain (the subclasses), moved by `offset` in the object's local units and
// scaled by the object's scale when it is made. A collider with no body on its object or above
// it is a fixed part of the world (a wall, the floor).
//
// Friction and restitution (bounciness, 0: none, 1: all of the speed comes back) of two colliders
// that touch mix as the square root of their frictions' product and the greater restitution.
// Density (mass per square unit) gives the body its mass. A sensor touches nothing: it only tells
// when other colliders enter and leave it.
//
// The collider's object's layer (GameObject.layer) picks what it touches (LayerMatrix) and which
// queries find it. It is also the object's outline for the pointer, in place of a sprite's
// rectangle (render::HitShape): every collider of the object counts.
class HitShape : public engine::ScriptComponent, public render::HitShape {
public:
    ~HitShape() override;
    std::string typeName() const override { return "HitShape"; }

    engine::Vector2 offset() const { return offset_; }
    void setOffset(engine::Vector2 offset);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);
    float density() const { return density_; }
    void setDensity(float density);
    bool sensor() const { return sensor_; }
    void setSensor(bool on);

    // The body it belongs to (nullptr: a fixed part of the world).
    Body* body() const;
    // The object's layer when the collider last looked.
    int layer() const { return layer_; }
    std::uint64_t sequence() const { return sequence_; }

    // Whether a world point lies inside (or on) the shape, as the object is placed now.
    bool containsPoint(engine::Vector2 world) const;
    bool containsWorldPoint(engine::Vector2 world) const override;

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

    // ---- the world's side ----
    // The shapes in the simulation (one per part: a capsule has three).
    const std::vector<SimShape*>& shapes() const { return shapes_; }
    // Makes the shapes again on the body that should carry them now.
    void rebuild();
    // Takes the shapes off the body carrying them (which is about to go).
    void detachShapes();
    // Moves over when the body it should sit on is another than the one it sits on.
    void reattachIfNeeded();
    // The object's layer changed: filtering again.
    bool layerChanged() const;
    void refilter();
    // A collider without a body is carried by a fixed body of its own.
    SimBody* ownBody() const { return ownBody_; }
    bool objectMoved() const;
    void carryOwnBody();

    // Parts of an outline in the body's local units: what subclasses build their shapes from.
    struct Placement;

protected:
    HitShape() = default;
    // Adds the collider's shapes to `body` through `place`, which maps the collider's local
    // points (before the offset) to the body's.
    virtual void addShapes(const Placement& place) = 0;
    // Throws std::invalid_argument with `message` when `ok` is false.
    static void require(bool ok, const std::string& message);
    // After a change of the outline.
    void outlineChanged();

private:
    friend struct Placement;
    void build();
    void tearDown();
    void applyMaterial();
    Body* findBody() const;
    void remember();

    BodyWorld* world_ = nullptr;
    engine::Ref<Body> body_;
    std::vector<SimShape*> shapes_;
    SimBody* carrier_ = nullptr; // the simulation body the shapes are on
    SimBody* ownBody_ = nullptr;
    engine::Vector2 offset_;
    float friction_ = 0.4f;
    float restitution_ = 0;
    float density_ = 1;
    bool sensor_ = false;
    int layer_ = 0;
    std::uint64_t sequence_ = 0;
    engine::Transform* writtenParent_ = nullptr;
    engine::Vector3 writtenLocal_;
    float writtenTurn_ = 0;
};

} // namespace physics
