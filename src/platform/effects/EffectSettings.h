#pragma once
#include <cstdint>
#include <vector>

#include "platform/effects/ColorRange.h"
#include "platform/effects/EmitterShape.h"
#include "platform/effects/LifeCurve.h"
#include "platform/effects/LifeGradient.h"
#include "platform/effects/ValueRange.h"
#include "platform/engine/Vector2.h"

namespace effects {

// Where particles live: `Local` moves them with the emitter's object (a flame on a torch),
// `Outer` leaves them where they were born (smoke behind a moving car): the world for an
// emitter in the world, the canvas for one on a canvas.
enum class SimulationSpace { Local, Outer };

// So many particles at a time into a cycle, repeated `times` times `every` seconds apart.
struct Burst {
    float at = 0;
    int count = 10;
    int times = 1;
    float every = 0.5f;
};

// A picture cut into `columns` × `rows` frames, numbered left to right from the top row, of which
// the first `frames` are played along each particle's life, `cycles` times over.
struct SpriteSheet {
    static constexpr int kMaxSide = 64;
    int columns = 1;
    int rows = 1;
    int frames = 1;
    float cycles = 1;
    bool animated() const { return frames > 1; }
};

// Everything an emitter does, as a template, an effect file or a script sets it.
struct EffectSettings {
    static constexpr int kMaxLimit = 100000;

    // Timing: a cycle of `span` seconds after `delay`, again and again when it repeats.
    float span = 1;
    bool repeats = true;
    float delay = 0;
    bool warm = false; // begins as if one cycle had already run
    bool startsPlaying = true;

    // Emission.
    float perSecond = 10;
    float perUnit = 0; // per unit of distance the emitter moves
    std::vector<Burst> bursts;
    EmitterShape shape;

    // Each particle's start.
    ValueRange life{1, 1};
    ValueRange speed{1, 1};
    ValueRange size{0.1f, 0.1f};
    ValueRange angle{0, 0}; // degrees
    ValueRange spin{0, 0};  // degrees a second
    ColorRange color;

    // Along its life.
    engine::Vector2 gravity{0, 0};
    float drag = 0;           // the share of speed lost per second
    LifeCurve sizeByLife;     // times the starting size
    LifeCurve speedByLife;    // times the velocity
    LifeCurve spinByLife;     // times the spin
    LifeGradient colorByLife; // times the starting colour
    SpriteSheet sheet;        // the picture's frames along a life

    SimulationSpace space = SimulationSpace::Outer;
    int limit = 1000;
    std::uint64_t seed = 0; // 0: the engine gives each emitter its own, in the order they are made
};

} // namespace effects
