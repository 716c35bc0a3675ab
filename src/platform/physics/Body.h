#pragma once
#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/physics/SimHandles.h"

namespace physics {

class BodyWorld;

// A body of the physics world on its object: the colliders on the object and below it (down to
// the next body) are its shape. A dynamic body moves by gravity, forces, impulses and contacts; a
// kinematic one by the velocity it is given, pushing dynamic ones aside; a static one stays.
//
// The body's origin is its object's position and its angle the object's turn about z (degrees).
// After each step the body places its object; an object placed by a script (its position or turn
// written since the step) takes its body there at the next step, keeping its velocity.
//
// Mass and centre of mass come from the colliders' densities and shapes, until a script sets
// them (`setMass`, `setCentre`); `useShapeMass` goes back to the shapes'.
class Body : public engine::ScriptComponent {
public:
    enum class Kind { Dynamic, Kinematic, Static };

    ~Body() override;
    std::string typeName() const override { return "Body"; }

    Kind kind() const { return kind_; }
    void setKind(Kind kind);

    float mass() const;
    // Above 0; throws std::invalid_argument otherwise.
    void setMass(float mass);
    // In the object's local units.
    engine::Vector2 centre() const;
    void setCentre(engine::Vector2 local);
    void useShapeMass();
    bool massSet() const { return massSet_; }
    // Rotational inertia about the centre of mass.
    float inertia() const;

    float gravityFactor() const { return gravityFactor_; }
    void setGravityFactor(float factor);
    float moveDamping() const { return moveDamping_; }
    void setMoveDamping(float damping);
    float turnDamping() const { return turnDamping_; }
    void setTurnDamping(float damping);
    bool turnLocked() const { return turnLocked_; }
    void setTurnLocked(bool locked);
    // Swept against other bodies so that it cannot pass through thin ones between two steps.
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    bool sleepAllowed() const { return sleepAllowed_; }
    void setSleepAllowed(bool allowed);
    bool asleep() const;
    void setAsleep(bool asleep);
    // Placed between the last two steps' results for drawing (its object lags up to one step).
    bool smooth() const { return smooth_; }
    void setSmooth(bool on) { smooth_ = on; }

    // World units a second; degrees a second counter-clockwise.
    engine::Vector2 velocity() const;
    void setVelocity(engine::Vector2 v);
    float spin() const;
    void setSpin(float degreesPerSecond);
    // The velocity of the body's material at a world point.
    engine::Vector2 velocityAt(engine::Vector2 world) const;

    // The body's place in the simulation (its origin and angle as of the last step).
    engine::Vector2 position() const;
    float angle() const;
    engine::Vector2 worldCentre() const;

    // A force (for one step) at the centre of mass or at a world point; a torque; an impulse (a
    // change of momentum, at once) at the centre or a point; a turning impulse. Each wakes the body.
    void push(engine::Vector2 force);
    void pushAt(engine::Vector2 force, engine::Vector2 world);
    void twist(float torque);
    void kick(engine::Vector2 impulse);
    void kickAt(engine::Vector2 impulse, engine::Vector2 world);
    void kickTurn(float impulse);

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

    // ---- the world's side ----
    SimBody* sim() const { return sim_; }
    BodyWorld* world() const { return world_; }
    // Where the object is, as the body must be: after a script moved it.
    void carryToObject();
    // Writes the body's place to the object (the step's result, or `progress` of the way from
    // the step before).
    void placeObject();
    void placeObjectBetween(float progress);
    // Whether the object was placed elsewhere since the body last placed it.
    bool objectMoved() const;
    // The masses and centre again after the colliders changed.
    void refreshMass();

private:
    void build();
    void tearDown();
    void applyMass();
    void writePlace(engine::Vector2 position, float degrees);
    void remember();
    void noteStepStart();

    friend class BodyWorld;
    BodyWorld* world_ = nullptr;
    SimBody* sim_ = nullptr;
    Kind kind_ = Kind::Dynamic;
    float setMass_ = 1;
    engine::Vector2 setCentre_;
    bool massSet_ = false;
    bool centreSet_ = false;
    float gravityFactor_ = 1;
    float moveDamping_ = 0;
    float turnDamping_ = 0;
    bool turnLocked_ = false;
    bool continuous_ = false;
    bool sleepAllowed_ = true;
    bool smooth_ = false;
    // Until the body is made (its object first active), what it will start with.
    engine::Vector2 pendingVelocity_;
    float pendingSpin_ = 0;
    // What the body last wrote to its object, to tell a script's move from its own.
    engine::Transform* writtenParent_ = nullptr;
    engine::Vector3 writtenLocal_;
    float writtenTurn_ = 0;
    // The place before the last step, for smoothing.
    engine::Vector2 previousPosition_;
    float previousAngle_ = 0;
};

} // namespace physics
