#pragma once
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Vector2.h"
#include "platform/physics/SimHandles.h"

namespace physics {

class Body;
class BodyWorld;
struct LinkEnds;

// What holds two bodies together, on the object of the first one (which needs a Body): a rod, a
// hinge, a rail, a weld, a wheel's axle, or a pull towards a point (the subclasses). The second
// body is `connected` (none: the world itself, fixed). `anchor` is where the link holds the first
// body (its local units); `connectedAnchor` where it holds the second (its local units; world
// units for the world); until set, it is the place `anchor` has when the link is made.
//
// The link is made once both bodies are there and active, at the latest at the next step; a body
// that goes takes its links with it (they are not made again unless connected anew).
class Link : public engine::ScriptComponent {
public:
    ~Link() override;
    std::string typeName() const override { return "Link"; }

    Body* body() const;
    Body* connected() const;
    // Throws std::invalid_argument for the link's own body, or a body of another engine's world.
    void setConnected(Body* body);
    engine::Vector2 anchor() const { return anchor_; }
    void setAnchor(engine::Vector2 local);
    engine::Vector2 connectedAnchor() const;
    void setConnectedAnchor(engine::Vector2 at);
    // Whether the two linked bodies still touch each other.
    bool connectedCollide() const { return connectedCollide_; }
    void setConnectedCollide(bool on);
    // Made in the simulation now.
    bool made() const { return sim_ != nullptr; }
    // The force the link holds the second body with at the last step (world units).
    engine::Vector2 force() const;

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

    // ---- the world's side ----
    void buildIfReady();
    // The simulation took the link away with a body.
    void simGone();
    SimLink* sim() const { return sim_; }

protected:
    Link() = default;
    // Makes the link in the simulation.
    virtual SimLink* create(const LinkEnds& ends) = 0;
    // Hands changed motor, limit and spring settings to the link made.
    virtual void tune() {}
    // After a change that needs the link made again.
    void remake();
    static void require(bool ok, const std::string& message);
    static float checkedNumber(float value, const char* what, float least);

private:
    void tearDown();

    BodyWorld* world_ = nullptr;
    SimLink* sim_ = nullptr;
    engine::Ref<Body> connected_;
    bool connectedSet_ = false;
    bool gone_ = false;
    engine::Vector2 anchor_;
    engine::Vector2 connectedAnchor_;
    bool connectedAnchorSet_ = false;
    bool connectedCollide_ = false;
};

} // namespace physics
