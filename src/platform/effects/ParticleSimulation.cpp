/*
 * Runs one emitter's particles through their lives. A step moves and ages the living, makes the
 * births due in its stretch of time, checks whether the run is over and measures the bounds last.
 * Births by rate, distance, burst or direct call all go through `bear`, which holds them to the
 * limit. Emitting and playing are kept apart: emission may have ended while the last particles
 * still live, and `settle` turns that into a stop once none are left.
 */
#include "platform/effects/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

namespace effects {

namespace {

// A warm start runs its cycle in steps of this many seconds.
constexpr float kWarmStep = 1.0f / 30;
// The room an emitter starts with; it doubles when births need more, up to the limit, so that a
// thousand small emitters do not each hold room for a thousand particles.
constexpr std::size_t kFirstRoom = 64;

} // namespace

ParticleSimulation::ParticleSimulation(EffectSettings settings) { configure(std::move(settings)); }

void ParticleSimulation::configure(EffectSettings settings) {
    settings_ = std::move(settings);
    if (particles_.size() > static_cast<std::size_t>(settings_.limit)) particles_.resize(settings_.limit);
    particles_.reserve(std::min(kFirstRoom, static_cast<std::size_t>(settings_.limit)));
    // One count per burst, matched by index, so it must be sized again whenever the bursts change.
    burstsDone_.assign(settings_.bursts.size(), 0);
}

void ParticleSimulation::reseed(std::uint64_t seed) { random_.reseed(seed == 0 ? 1 : seed); }

void ParticleSimulation::play() {
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    // A run whose emission has ended but whose particles still live passes this test and starts
    // anew, keeping those particles.
    if (state_ == State::Playing && emitting_) return;
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0;
    rateCarry_ = 0;
    std::fill(burstsDone_.begin(), burstsDone_.end(), 0);
    warmPending_ = settings_.warm;
}

void ParticleSimulation::stop(bool clearAll) {
    emitting_ = false;
    warmPending_ = false;
    if (clearAll) particles_.clear();
    // A paused run has to move again for its remaining particles to finish their lives; `settle`
    // stops it at once if there are none.
    if (state_ == State::Paused) state_ = State::Playing;
    settle();
}

void ParticleSimulation::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void ParticleSimulation::clear() {
    particles_.clear();
    measure();
}

void ParticleSimulation::emit(int count) {
    // Births happen where the last step placed the emitter.
    bear(count, lastAt_);
    measure();
    // The state goes to playing so that the new particles move, while `emitting_` stays false: the
    // run stops again when they are gone.
    if (state_ == State::Stopped && !particles_.empty()) state_ = State::Playing;
}

bool ParticleSimulation::takeStopped() {
    const bool news = stoppedNews_;
    stoppedNews_ = false;
    return news;
}

void ParticleSimulation::step(float dt, const SpaceMap& at, float travelled) {
    // Kept even when paused or stopped, so that a later `emit` uses the latest place.
    lastAt_ = at;
    if (state_ != State::Playing || !(dt > 0)) return;
    if (warmPending_) warmUp(at);
    // The living move before any births, so a newborn is not aged in the step that bears it.
    advance(dt);
    if (emitting_) {
        const float before = time_;
        time_ += dt;
        emitDuring(before, time_, at, travelled);
    }
    settle();
    measure();
}

void ParticleSimulation::warmUp(const SpaceMap& at) {
    warmPending_ = false;
    const float cycle = settings_.delay + settings_.span;
    for (float done = 0; done < cycle && emitting_; done += kWarmStep) {
        // The last step is cut short to end on the cycle's end.
        const float dt = std::min(kWarmStep, cycle - done);
        advance(dt);
        const float before = time_;
        time_ += dt;
        emitDuring(before, time_, at, 0);
    }
}

void ParticleSimulation::advance(float dt) {
    const EffectSettings& s = settings_;
    // With drag 5, a step of 0.1 s keeps half the velocity; one of 0.3 s would give -0.5, and the
    // floor at 0 stops the particle instead of reversing it.
    const float keep = std::max(0.0f, 1 - s.drag * dt);
    const bool speedCurve = !s.speedByLife.isConstantOne();
    const bool spinCurve = !s.spinByLife.isConstantOne();
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last one takes the place of the one that went: no shifting of the rest.
            p = particles_.back();
            particles_.pop_back();
            // `i` stays put, because the particle moved into this slot has not been stepped yet.
            continue;
        }
        const float t = p.age / p.life;
        p.vx = (p.vx + s.gravity.x * dt) * keep;
        p.vy = (p.vy + s.gravity.y * dt) * keep;
        // The curve scales the movement and not the stored velocity, so its effect does not build
        // up from step to step.
        const float pace = speedCurve ? s.speedByLife.at(t, p.pick) : 1.0f;
        p.x += p.vx * pace * dt;
        p.y += p.vy * pace * dt;
        p.angle += p.spin * (spinCurve ? s.spinByLife.at(t, p.pick) : 1.0f) * dt;
        ++i;
    }
}

void ParticleSimulation::emitDuring(float before, float after, const SpaceMap& at, float travelled) {
    const EffectSettings& s = settings_;
    // Times here count from the end of the delay and are negative during it.
    const float start = before - s.delay;
    const float end = after - s.delay;
    if (end <= 0) return;
    // The part of this step inside the emitting time.
    const float from = std::max(start, 0.0f);
    const float until = s.repeats ? end : std::min(end, s.span);
    if (until > from) {
        // Distance counts only for the part of the step spent emitting: if the delay ends halfway
        // through, half of `travelled` counts.
        const float share = end > start ? (until - from) / (end - start) : 1.0f;
        rateCarry_ += s.perSecond * (until - from) + s.perUnit * travelled * share;
        // The fraction is carried over so that low rates still add up: 25 a second in steps of 0.1
        // s gives 2.5, so 2 are born and 0.5 waits, and the next step bears 3.
        const int whole = static_cast<int>(std::floor(rateCarry_));
        rateCarry_ -= static_cast<float>(whole);
        bear(whole, at);
    }
    for (std::size_t b = 0; b < s.bursts.size(); ++b) {
        // `due` is the total since the run began, so a long step makes up every burst it passed
        // over.
        const int due = burstsUpTo(s.bursts[b], end);
        for (; burstsDone_[b] < due; ++burstsDone_[b]) bear(s.bursts[b].count, at);
    }
    if (!s.repeats && end >= s.span) emitting_ = false;
}

int ParticleSimulation::burstsUpTo(const Burst& burst, float elapsed) const {
    // The bursts of whole cycles gone by, then those of this cycle whose time has come.
    const float span = settings_.span;
    const auto inCycle = [&](float t) {
        if (t < burst.at) return 0;
        if (burst.times <= 1 || burst.every <= 0) return 1;
        return std::min(burst.times, 1 + static_cast<int>(std::floor((t - burst.at) / burst.every)));
    };
    if (!settings_.repeats || span <= 0) return inCycle(std::min(elapsed, span));
    const float cycles = std::floor(elapsed / span);
    // Taken just short of the span, since a repeat falling exactly on its end belongs to the next
    // cycle. For a burst at 0, 3 times, every 0.25 in a span of 1, at 1.3 s: one whole cycle gives
    // 3, the remaining 0.3 gives 2, so 5 are due.
    const int perCycle = inCycle(span * (1 - 1e-6f));
    return static_cast<int>(cycles) * perCycle + inCycle(elapsed - cycles * span);
}

void ParticleSimulation::bear(int count, const SpaceMap& at) {
    const EffectSettings& s = settings_;
    // Births beyond the room left are dropped and not made up later.
    const int room = s.limit - static_cast<int>(particles_.size());
    const float scale = at.scale();
    // Without the floor at 0, a negative count would turn into a huge unsigned size.
    const std::size_t needed = particles_.size() + static_cast<std::size_t>(std::max(0, std::min(count, room)));
    if (needed > particles_.capacity())
        particles_.reserve(std::min(static_cast<std::size_t>(s.limit), std::max(needed, 2 * particles_.capacity())));
    for (int i = 0; i < std::min(count, room); ++i) {
        // The draws below share one random sequence, so changing their order or number changes the
        // effect a given seed produces.
        const EmitterShape::Birth birth = s.shape.sample(random_);
        Particle& p = particles_.emplace_back();
        const engine::Vector2 where = at.point(birth.position);
        const engine::Vector2 heading = at.vector(birth.direction * s.speed.pick(random_));
        p.x = where.x;
        p.y = where.y;
        p.vx = heading.x;
        p.vy = heading.y;
        // A life above 0 keeps `age / life` a valid division wherever curves are read.
        p.life = std::max(1e-4f, s.life.pick(random_));
        // Size is scaled here because the particle keeps no link to the emitter's scale after
        // birth.
        p.size = s.size.pick(random_) * scale;
        p.angle = s.angle.pick(random_);
        p.spin = s.spin.pick(random_);
        const engine::Color c = s.color.pick(random_);
        p.r = c.r;
        p.g = c.g;
        p.b = c.b;
        p.a = c.a;
        p.pick = random_.unit();
    }
}

void ParticleSimulation::settle() {
    // Leaving early when already stopped means each stop is reported once through `takeStopped`.
    if (state_ == State::Stopped || emitting_ || !particles_.empty()) return;
    state_ = State::Stopped;
    stoppedNews_ = true;
}

void ParticleSimulation::measure() {
    if (particles_.empty()) {
        bounds_ = {};
        return;
    }
    float minX = particles_[0].x, maxX = minX, minY = particles_[0].y, maxY = minY, largest = 0;
    for (const Particle& p : particles_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        largest = std::max(largest, sizeOf(p));
    }
    // A turned square reaches out to half its diagonal.
    const float reach = largest * 0.7072f;
    bounds_ = {minX - reach, minY - reach, maxX - minX + 2 * reach, maxY - minY + 2 * reach};
}

float ParticleSimulation::sizeOf(const Particle& p) const {
    if (settings_.sizeByLife.isConstantOne()) return p.size;
    return p.size * settings_.sizeByLife.at(p.age / p.life, p.pick);
}

engine::Color ParticleSimulation::colorOf(const Particle& p) const {
    const engine::Color base{p.r, p.g, p.b, p.a};
    if (settings_.colorByLife.isWhite()) return base;
    const engine::Color k = settings_.colorByLife.at(p.age / p.life);
    return {base.r * k.r, base.g * k.g, base.b * k.b, base.a * k.a};
}

} // namespace effects
