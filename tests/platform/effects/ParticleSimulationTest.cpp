/*
 * Drives the particle simulation by hand, without an engine, and checks counts and values worked
 * out in advance. Most tests start from still(), change the few settings they are about, and let
 * playing() seed and start the simulation. Time moves only through step(), which takes the
 * seconds, the emitter's place and axes, and the distance it moved. emit() adds births at once, so
 * a test can look at particles before they have moved.
 */
#include "platform/effects/ParticleSimulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace effects {
namespace {

// Still particles (speed 0) unless a case says otherwise; quarter-second steps add up exactly.
EffectSettings still() {
    // With no rate, births come only from the bursts, the distance or the emit() calls that a test
    // adds, so the counts can be worked out.
    EffectSettings s;
    s.perSecond = 0;
    s.speed = ValueRange::fixed(0);
    s.life = ValueRange::fixed(1);
    return s;
}

// Seeding comes before play(), so the random draws of a run are the same each time.
ParticleSimulation playing(EffectSettings s) {
    ParticleSimulation sim(std::move(s));
    sim.reseed(7);
    sim.play();
    return sim;
}

TEST(ParticleSimulationTest, ABurstsCountAndLifetimeAtKnownSteps) {
    EffectSettings s = still();
    s.repeats = false;
    s.span = 2;
    // A burst reads as time, count, repeats and interval: the second gives 5 particles at 0.5,
    // 0.75 and 1.0 s.
    s.bursts = {{0, 12, 1, 0}, {0.5f, 5, 3, 0.25f}};
    ParticleSimulation sim = playing(s);
    sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 12u) << "the burst at 0 comes with the first step";
    sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 17u) << "the second burst's first of three at 0.5 s";
    sim.step(0.25f, {}, 0);
    sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 27u) << "then at 0.75 and 1.0 s, each 5; the first 12 are 0.75 s old";
    sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 15u) << "a life of 1 s: the first burst is gone after 1 s of age";
    EXPECT_FALSE(sim.takeStopped());
    // Three more steps reach 2 s. The last five were born at 1 s, so they end their life just as
    // the span ends, and both conditions for stopping are met.
    for (int i = 0; i < 3; ++i) sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 0u);
    EXPECT_FALSE(sim.emitting()) << "a span of 2 s that does not repeat has ended";
    // Reading the stop also clears it, so the second call must say false although the state is
    // still Stopped.
    EXPECT_TRUE(sim.takeStopped());
    EXPECT_FALSE(sim.takeStopped()) << "told once";
    EXPECT_EQ(sim.state(), ParticleSimulation::State::Stopped);
}

TEST(ParticleSimulationTest, ARepeatingCycleBurstsAgainAndTheRateCarriesItsFractions) {
    EffectSettings s = still();
    // A long life keeps every birth alive, so the count is the total born.
    s.life = ValueRange::fixed(100);
    s.span = 1;
    s.bursts = {{0, 4, 1, 0}};
    // Each step earns 0.75 of a particle. Without carrying the fraction on, no step would reach a
    // whole one.
    s.perSecond = 3;
    ParticleSimulation sim = playing(s);
    for (int i = 0; i < 9; ++i) sim.step(0.25f, {}, 0);
    // 2.25 s: bursts at 0, 1 and 2 s, and 3 a second for 2.25 s (6.75: 6 whole so far).
    EXPECT_EQ(sim.count(), 3u * 4u + 6u);
}

TEST(ParticleSimulationTest, TheDelayAndTheEmissionPerUnitOfDistance) {
    EffectSettings s = still();
    // The delay takes the first two steps. The 2 units moved in each are not saved up: the third
    // step gives 5 × 2 = 10, not 30.
    s.delay = 0.5f;
    s.perUnit = 5;
    ParticleSimulation sim = playing(s);
    sim.step(0.25f, {}, 2);
    EXPECT_EQ(sim.count(), 0u) << "nothing during the delay";
    sim.step(0.25f, {}, 2);
    EXPECT_EQ(sim.count(), 0u);
    sim.step(0.25f, {}, 2);
    EXPECT_EQ(sim.count(), 10u) << "5 a unit over 2 units moved";
}

TEST(ParticleSimulationTest, TheLimitCapsEveryBirth) {
    EffectSettings s = still();
    s.limit = 20;
    // The burst of 50 is cut to 20, not dropped, and with the limit reached emit() adds nothing.
    s.bursts = {{0, 50, 1, 0}};
    ParticleSimulation sim = playing(s);
    sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 20u);
    sim.emit(5);
    EXPECT_EQ(sim.count(), 20u);
}

// One shape with its rule. The rule is a plain function pointer, so the lambdas in the table can't
// capture anything and repeat the shape's measures as numbers.
struct ShapeCase {
    const char* name;
    EmitterShape shape;
    // Whether a birth at p heading d is where the shape puts it.
    bool (*fits)(engine::Vector2 p, engine::Vector2 d);
};

float length(engine::Vector2 v) { return std::hypot(v.x, v.y); }
// An absolute tolerance, which suits the small numbers compared here, where rounding leaves them
// slightly off.
bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

TEST(ParticleSimulationTest, BirthsLieInsideOrOnTheirShape) {
    using K = EmitterShape::Kind;
    const ShapeCase cases[] = {
        {"point within an arc of 90 about up",
         {K::Point, 1, 90},
         [](engine::Vector2 p, engine::Vector2 d) {
             // An arc of 90 degrees reaches 45 to each side of up, which is 0.7854 radians; the
             // bound is a little wider to allow for rounding.
             return p == engine::Vector2{0, 0} && d.y >= std::cos(0.786f);
         }},
        {"circle inside",
         {K::Circle, 2},
         [](engine::Vector2 p, engine::Vector2 d) { return length(p) <= 2.001f && near(length(d), 1); }},
        {"circle outline, heading out",
         {K::Circle, 2, 360, 30, {1, 1}, true},
         [](engine::Vector2 p, engine::Vector2 d) {
             // On a circle of radius 2 the outward heading is the position divided by 2.
             return near(length(p), 2) && near(p.x / 2, d.x) && near(p.y / 2, d.y);
         }},
        {"box inside",
         {K::Box, 1, 360, 30, {4, 2}},
         [](engine::Vector2 p, engine::Vector2) { return std::fabs(p.x) <= 2 && std::fabs(p.y) <= 1; }},
        {"box outline",
         {K::Box, 1, 360, 30, {4, 2}, true},
         [](engine::Vector2 p, engine::Vector2) {
             // A box of 4 × 2 reaches 2 across and 1 up. A birth must be on a left or right edge
             // within the height, or on a top or bottom edge within the width.
             return (near(std::fabs(p.x), 2) && std::fabs(p.y) <= 1.001f) ||
                    (near(std::fabs(p.y), 1) && std::fabs(p.x) <= 2.001f);
         }},
        {"line",
         {K::Line, 1, 360, 30, {3, 1}},
         [](engine::Vector2 p, engine::Vector2 d) {
             return p.y == 0 && std::fabs(p.x) <= 1.5f && d == engine::Vector2{0, 1};
         }},
        {"cone of 60 degrees",
         {K::Cone, 1, 360, 60},
         [](engine::Vector2 p, engine::Vector2 d) {
             // The heading leans out with the place on the base: -x leans left.
             return p.y == 0 && std::fabs(p.x) <= 1 && d.y >= std::cos(0.524f) && d.x * p.x >= 0;
         }},
    };
    for (const ShapeCase& c : cases) {
        EffectSettings s = still();
        // At speed 1 the velocity is a unit vector, so it can be read as the heading.
        s.speed = ValueRange::fixed(1);
        s.shape = c.shape;
        s.limit = 300;
        ParticleSimulation sim = playing(s);
        // There is no step after this, so the particles are still exactly at their birth places.
        sim.emit(300);
        float spreadX = 0;
        for (const Particle& p : sim.particles()) {
            EXPECT_TRUE(c.fits({p.x, p.y}, {p.vx, p.vy}))
                << c.name << ": (" << p.x << ", " << p.y << ") heading (" << p.vx << ", " << p.vy << ")";
            // Position and heading are added because some shapes vary in only one of them: the
            // point's births share a place, and the line's share a heading. Births all alike would
            // pass the rule yet fail this check.
            spreadX = std::max(spreadX, std::fabs(p.x) + std::fabs(p.vx));
        }
        EXPECT_GT(spreadX, 0.3f) << c.name << ": births spread over the shape";
    }
}

TEST(ParticleSimulationTest, SizeColourSpeedAndSpinAlongALife) {
    EffectSettings s = still();
    // A life of 2 s stepped by 1 s puts the particle at its halfway point, so the size curve gives
    // 2 and the gradient gives half green, blue and alpha.
    s.life = ValueRange::fixed(2);
    s.size = ValueRange::fixed(2);
    s.speed = ValueRange::fixed(4);
    s.spin = ValueRange::fixed(90);
    s.sizeByLife = LifeCurve::keys({{0, 1}, {1, 3}});
    s.colorByLife = LifeGradient({{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0}}});
    s.speedByLife = LifeCurve::constant(0.5f);
    s.color = {{0.5f, 1, 1, 1}, {0.5f, 1, 1, 1}};
    // An arc of 0 leaves straight up as the only heading, so the whole distance shows in y.
    s.shape.arc = 0;
    ParticleSimulation sim = playing(s);
    sim.emit(1);
    sim.step(1, {}, 0);
    ASSERT_EQ(sim.count(), 1u);
    const Particle& p = sim.particles()[0];
    EXPECT_FLOAT_EQ(sim.sizeOf(p), 4) << "halfway from 1 to 3 times 2";
    const engine::Color c = sim.colorOf(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f) << "the start colour times the gradient";
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 2) << "4 units a second at half pace for 1 s, straight up";
    EXPECT_FLOAT_EQ(p.angle, 90);
}

TEST(ParticleSimulationTest, GravityAndDragBendAndSlowTheFlight) {
    EffectSettings s = still();
    s.life = ValueRange::fixed(10);
    s.gravity = {0, -2};
    s.drag = 0.5f;
    ParticleSimulation sim = playing(s);
    sim.emit(1);
    sim.step(0.5f, {}, 0);
    const Particle& p = sim.particles()[0];
    // Gravity is applied first, then drag, and the position then uses the new velocity: -0.75 ×
    // 0.5 = -0.375. Another order would give other numbers.
    EXPECT_FLOAT_EQ(p.vy, -0.75f) << "(0 - 2·0.5)·(1 - 0.5·0.5)";
    EXPECT_FLOAT_EQ(p.y, -0.375f);
}

TEST(ParticleSimulationTest, StopLetsParticlesFinishOrClearsThem) {
    EffectSettings s = still();
    s.perSecond = 8;
    ParticleSimulation sim = playing(s);
    sim.step(0.5f, {}, 0);
    ASSERT_EQ(sim.count(), 4u);
    // A soft stop ends births only. The state stays Playing until the last particle has died,
    // which is when the stop is told.
    sim.stop(false);
    EXPECT_EQ(sim.state(), ParticleSimulation::State::Playing) << "live particles finish";
    sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 4u) << "none born after the stop";
    EXPECT_FALSE(sim.takeStopped());
    // With the step before, this adds up to 1 s since the stop, the whole life of even the
    // youngest particle.
    sim.step(0.75f, {}, 0);
    EXPECT_EQ(sim.count(), 0u);
    EXPECT_TRUE(sim.takeStopped()) << "stopped once the last one went";

    sim.play();
    sim.step(0.5f, {}, 0);
    ASSERT_EQ(sim.count(), 4u) << "played again from its start";
    // A hard stop needs no step: both the count and the stop can be read straight away.
    sim.stop(true);
    EXPECT_EQ(sim.count(), 0u) << "cleared at once";
    EXPECT_TRUE(sim.takeStopped());
}

TEST(ParticleSimulationTest, PauseHoldsEverythingAndPlayGoesOn) {
    EffectSettings s = still();
    s.perSecond = 8;
    s.speed = ValueRange::fixed(1);
    ParticleSimulation sim = playing(s);
    sim.step(0.5f, {}, 0);
    const float y = sim.particles()[0].y;
    sim.pause();
    sim.step(0.5f, {}, 0);
    EXPECT_EQ(sim.count(), 4u);
    EXPECT_EQ(sim.particles()[0].y, y);
    sim.play();
    // After a pause play() resumes; after a stop it starts over. The last step adds 0.25 × 8 = 2
    // births to the 4, and none is old enough to die.
    EXPECT_FLOAT_EQ(sim.time(), 0.5f) << "on from where it was";
    sim.step(0.25f, {}, 0);
    EXPECT_EQ(sim.count(), 6u);
}

TEST(ParticleSimulationTest, AWarmStartBeginsAsIfACycleHadRun) {
    EffectSettings s = still();
    s.perSecond = 20;
    s.span = 2;
    s.warm = true;
    ParticleSimulation sim = playing(s);
    sim.step(0.25f, {}, 0);
    // A life of 1 s at 20 a second: about 20 alive in the steady state, not the 5 of a cold start.
    EXPECT_GE(sim.count(), 19u);
    // The upper bound is 20 births for a full life, 5 for the step and one over.
    EXPECT_LE(sim.count(), 26u);
}

TEST(ParticleSimulationTest, TheSameSeedGivesTheSameParticles) {
    EffectSettings s = still();
    // Speed and size are ranges and the shape is a circle, so place, speed and size all depend on
    // the random draws.
    s.speed = {1, 3};
    s.size = {0.1f, 0.5f};
    s.shape.kind = EmitterShape::Kind::Circle;
    // Builds a new simulation for each call, so nothing of one run carries over into the next;
    // only the seed differs.
    const auto run = [&](std::uint64_t seed) {
        ParticleSimulation sim(s);
        sim.reseed(seed);
        sim.play();
        sim.emit(50);
        sim.step(0.25f, {}, 0);
        std::vector<float> out;
        for (const Particle& p : sim.particles()) out.insert(out.end(), {p.x, p.y, p.size});
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST(ParticleSimulationTest, BirthsInTheOuterSpaceFollowTheEmittersPlaceAndScale) {
    EffectSettings s = still();
    s.speed = ValueRange::fixed(1);
    s.size = ValueRange::fixed(1);
    s.shape.arc = 0;
    ParticleSimulation sim = playing(s);
    // An emitter at (3, 1), turned a quarter left and twice as large.
    sim.step(0.25f, {{3, 1}, {0, 2}, {-2, 0}}, 0);
    sim.emit(1);
    const Particle& p = sim.particles()[0];
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, 1);
    // Straight up at speed 1 follows the y axis (-2, 0), so the scale doubles the speed as well as
    // the size.
    EXPECT_FLOAT_EQ(p.vx, -2) << "its up is the outer -x";
    EXPECT_FLOAT_EQ(p.size, 2);
}

// The first argument of at() is the place in the life and the second a particle's own pick:
// between(2, 4) with 0.25 gives 2.5 whatever the first is. Keys are joined by straight lines, so
// 0.375, halfway between the keys at 0.25 and 0.5, gives 2. Keys at equal places, no keys, and a
// key beyond 1 are refused.
TEST(LifeCurveTest, ConstantBetweenAndKeys) {
    EXPECT_EQ(LifeCurve::constant(3).at(0.7f, 0.2f), 3);
    EXPECT_FLOAT_EQ(LifeCurve::between(2, 4).at(0.7f, 0.25f), 2.5f);
    const LifeCurve k = LifeCurve::keys({{0.25f, 1}, {0.5f, 3}, {1, 0}});
    EXPECT_EQ(k.at(0, 0), 1) << "the first key's value before it";
    EXPECT_FLOAT_EQ(k.at(0.375f, 0), 2);
    EXPECT_FLOAT_EQ(k.at(0.75f, 0), 1.5f);
    EXPECT_EQ(k.at(1, 0), 0);
    EXPECT_THROW(LifeCurve::keys({{0.5f, 1}, {0.5f, 2}}), std::invalid_argument);
    EXPECT_THROW(LifeCurve::keys({}), std::invalid_argument);
    EXPECT_THROW(LifeCurve::keys({{1.5f, 1}}), std::invalid_argument);
}

} // namespace
} // namespace effects
