#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/effects/EffectSettings.h"
#include "platform/effects/Particle.h"
#include "platform/effects/SeededRandom.h"
#include "platform/effects/SpaceMap.h"
#include "platform/engine/Rect.h"

namespace effects {

// One emitter's particles and its clock, stepped by its component. It knows no object: each step
// is told where the emitter is in the simulation's space (`at`: (0, 0) and no turn when the
// particles move with the emitter). Particles live in one flat list whose room doubles when
// births need more (up to the emitter's limit): a running emitter soon stops allocating at all.
class ParticleSimulation {
public:
    enum class State { Playing, Paused, Stopped };

    explicit ParticleSimulation(EffectSettings settings = {});

    const EffectSettings& settings() const { return settings_; }
    // Takes new settings; the live particles stay (those over a lower limit go).
    void configure(EffectSettings settings);
    // Starts the random numbers again from `seed` (0 counts as 1).
    void reseed(std::uint64_t seed);

    // From stopped: a new run from its start (after the delay; warm: as if a cycle had run).
    // From paused: on from where it was.
    void play();
    // Emitting ends; the live particles finish their lives, or all go now with `clear`.
    void stop(bool clear);
    // Nothing moves, is born or dies until it plays again.
    void pause();
    // The live particles go; emitting goes on.
    void clear();
    // `count` particles at once, as a burst would make them (within the limit).
    void emit(int count);

    // Advances `dt` seconds. `at` places the emitter in the simulation's space; `travelled` is
    // how far it moved since the last step (for the emission per unit of distance).
    void step(float dt, const SpaceMap& at, float travelled);

    State state() const { return state_; }
    bool emitting() const { return emitting_; }
    // Seconds since it last began to play (pauses not counted).
    float time() const { return time_; }
    std::span<const Particle> particles() const { return particles_; }
    std::size_t count() const { return particles_.size(); }
    // The smallest rectangle around the live particles at their largest size this step, in the
    // simulation's space (empty when none live).
    engine::Rect bounds() const { return bounds_; }
    // Whether it has stopped (run out or stopped with nothing left) since this was last asked.
    bool takeStopped();

    // What the particle looks like at its age now.
    float sizeOf(const Particle& p) const;
    engine::Color colorOf(const Particle& p) const;

private:
    void warmUp(const SpaceMap& at);
    void advance(float dt);
    void emitDuring(float before, float after, const SpaceMap& at, float travelled);
    int burstsUpTo(const Burst& burst, float elapsed) const;
    void bear(int count, const SpaceMap& at);
    void settle();
    void measure();

    EffectSettings settings_;
    std::vector<Particle> particles_;
    std::vector<int> burstsDone_;
    SeededRandom random_;
    SpaceMap lastAt_;
    State state_ = State::Stopped;
    bool emitting_ = false;
    bool warmPending_ = false;
    bool stoppedNews_ = false;
    float time_ = 0;
    float rateCarry_ = 0;
    engine::Rect bounds_;
};

} // namespace effects
