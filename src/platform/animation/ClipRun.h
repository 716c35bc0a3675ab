#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/animation/Mixer.h"
#include "platform/bundle/MotionClip.h"

namespace animation {

// What one pass of a run gave: the events it went past, in the order it met them, how many times
// it went round (a repeat, a turn of back-and-forth) and whether it came to its end.
struct RunSteps {
    std::vector<const bundle::MotionClip::Event*> events;
    int loops = 0;
    bool ended = false;
    void clear() {
        events.clear();
        loops = 0;
        ended = false;
    }
};

// One clip playing on an object: where it is, how fast and which way it goes, what it does at its
// ends, and how much it counts (its weight times its fade level).
//
// Time moves by the player's seconds times the run's speed (below 0: backwards). Events fire when
// the time passes them, each once per pass also when a frame jumps over several: going forwards
// an event fires when the time comes to it, going backwards when it comes back to it; events at a
// clip's start fire when it starts and again at each repeat, events at its end when it gets there.
// A run started in a frame shows its start in that frame's pass and moves from the next one.
class ClipRun {
public:
    // At most this many passes of a repeating clip in one frame (a long frame of a short clip);
    // time past them is dropped.
    static constexpr int maxPassesPerFrame = 1000;
    // Times this close count as one: frames of 0.1 s add up to 0.9999999999999999 after ten, which
    // is the end of a clip of a second, and an event at 0.8 is met on the eighth.
    static constexpr double snap = 1e-9;

    void bind(std::shared_ptr<const Mixer::Bound> bound);
    const Mixer::Bound* bound() const { return bound_.get(); }
    double length() const;

    // Starts at the beginning (the end when it plays backwards), at full level or fading in.
    void start(double speed, bundle::ClipEnd end);
    void stop();
    bool playing() const { return playing_; }
    // It came to its end this frame (a stopping clip): its last values are written once more.
    bool ending() const { return ending_; }
    // After the write: a run that came to its end stops.
    void settle();

    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void setSpeed(double speed) { speed_ = speed; }
    double speed() const { return speed_; }
    void setEnd(bundle::ClipEnd end) { end_ = end; }
    bundle::ClipEnd end() const { return end_; }
    // Where it is, in seconds from the clip's start; setting it jumps there without events.
    double time() const { return time_; }
    void setTime(double seconds);
    // Its place from 0 (start) to 1 (end); 1 for a clip without length.
    double progress() const;
    // Passes played: whole passes plus how far into the current one (0.5 halfway through the
    // first pass, 2 at the end of the second; a pass back counts like one forth).
    double passes() const;
    // Whether it has come to its end and holds its last values.
    bool held() const { return held_; }
    // A repeating clip ends at the end of its current pass instead of going round again.
    void finishPass(bool on) { finishPass_ = on; }

    // ---- fades ----
    // The level goes to `target` over `seconds` (at once for 0); a run that fades to 0 with
    // `thenStop` stops there. A fade asked before the frame's pass moves from the next pass, as a
    // run started then does; one asked after it (`fromNextPass` false) moves with the next pass.
    void fadeTo(float target, double seconds, bool thenStop, bool fromNextPass = true);
    float level() const { return level_; }
    void setLevel(float level) { level_ = level; }
    bool fading() const { return levelRate_ != 0; }

    // A run started after the frame's pass: its start's events now, and it moves with the next pass.
    void showStart(RunSteps& out);
    // Moves by `seconds` of the player's time; what happened goes to `out`.
    void advance(double seconds, RunSteps& out);
    // Adds what the clip gives now to the mixer, with `weight` times the level.
    void mixInto(Mixer& mixer, float weight, bool additive, std::uint32_t order);

private:
    void fade(double seconds);
    void move(double distance, RunSteps& out);
    // The events met going from `from` to `to` (in the direction `way`); `withStart` takes those
    // at `from` too. Events at `to` are always met.
    void meet(double from, double to, int way, bool withStart, RunSteps& out) const;

    std::shared_ptr<const Mixer::Bound> bound_;
    std::vector<std::uint32_t> hints_;
    double time_ = 0;
    double speed_ = 1;
    double completed_ = 0; // whole passes
    int direction_ = 1;    // back-and-forth: -1 on the way back
    bundle::ClipEnd end_ = bundle::ClipEnd::Stop;
    float level_ = 1;
    float levelTarget_ = 1;
    float levelRate_ = 0; // per second, signed; 0: steady
    bool stopAtZero_ = false;
    bool fadeWaits_ = false; // a fade begun this frame moves from the next pass, as a new run does
    bool playing_ = false;
    bool paused_ = false;
    bool fresh_ = false;
    bool ending_ = false;
    bool held_ = false;
    bool finishPass_ = false;
};

} // namespace animation
