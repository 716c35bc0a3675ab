#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/LoopType.h"

namespace tween {

class Sequence;
class TweenRunner;

// Settings that every new tween starts with; each runner holds one set (TweenRunner::defaults()).
struct TweenDefaults {
    Ease ease = Ease::OutQuad;  // sequences start with Linear: their ease reshapes their whole time
    LoopType loopType = LoopType::Restart;
    bool autoPlay = true;
    bool autoKill = true;
};

// A timed animation: a value tween (Tweener) or a sequence of them. Tweens are made by a
// TweenRunner, which plays each one that is not nested in a sequence once per frame, and are
// shared: a handle stays valid after the tween was killed and then reads as inactive.
//
// Timeline: `delay`, then `loops` runs of `duration()` each (-1: without end). The playhead moves
// by the frame's game time (or real time, with setUnscaledTime) times `speed`; everything is
// computed from its position, so a long frame plays through as many steps and loops as it spans.
//
// Callbacks run on the main thread while the runner plays the tween, in this order within a
// frame: started (once, when the delay is over), updated (after each change), loop done (at the
// end of every loop, the last included), completed; killed when the tween goes, whether it
// completed, was killed, or lost its target. Callbacks may control any tween, this one included.
//
// Controls (play, pause, restart, complete, kill, goTo) act on tweens that are not nested; a
// tween inside a sequence is driven by it, ignores them and goes when the sequence goes.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    // What subclasses are built from; only a runner makes one (TweenRunner::make).
    class Birth {
    public:
        const TweenDefaults& defaults() const { return defaults_; }
        const std::weak_ptr<TweenRunner>& runner() const { return runner_; }

    private:
        friend class TweenRunner;
        friend class Sequence;
        Birth(const TweenDefaults& defaults, std::weak_ptr<TweenRunner> runner)
            : defaults_(defaults), runner_(std::move(runner)) {}
        const TweenDefaults& defaults_;
        std::weak_ptr<TweenRunner> runner_;
    };

    enum class Liveness {
        Nothing,  // animates no value (callbacks and intervals only)
        Alive,
        Lost,     // every value it animates belongs to a destroyed object
    };

    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween();

    // ---- settings: timing ones (delay, loops) before the tween starts ----
    Tween& setDelay(double seconds);
    // count -1 (any negative): loops for ever; 0 counts as 1. Inside a sequence an endless tween
    // plays once, or the sequence would never end.
    Tween& setLoops(int count);
    Tween& setLoops(int count, LoopType type);
    Tween& setEase(Ease ease);
    // Real time instead of game time: the engine's time scale does not slow or stop the tween.
    Tween& setUnscaledTime(bool unscaled = true);
    // Multiplies the time that reaches the tween (2: twice as fast); negative counts as 0.
    Tween& setSpeed(double factor);
    // Killed when complete (the default); a tween kept alive can be restarted or rewound.
    Tween& setAutoKill(bool autoKill);
    // Ties the tween to an engine object, held weakly: once the object is destroyed the tween
    // stops touching it and is killed quietly on the next frame, without its completion callback
    // (its killed callback still runs). nullptr unties it.
    Tween& setTarget(engine::Object* target);
    // Ties the tween to the object that its getter and setter act on; setTarget cannot change
    // it any more.
    Tween& bindTarget(engine::Object* target);

    Tween& whenStarted(Callback callback);
    Tween& whenUpdated(Callback callback);
    Tween& whenLoopDone(Callback callback);
    Tween& whenCompleted(Callback callback);
    Tween& whenKilled(Callback callback);

    // ---- control ----
    // Plays (or resumes) from where it is; nothing for a complete or killed tween.
    void play();
    void pause();
    void togglePause();
    // Back to the start (values as they were when it started), then plays.
    void restart(bool includeDelay = true);
    // Back to the start, paused.
    void rewind();
    // Jumps to the end firing what lies in between, then completes (and is killed with auto-kill).
    // An endless tween ends at the end of its current loop.
    void complete();
    // Stops the tween for good (first completing it when asked). A nested tween ignores this.
    // Asked from inside the tween's own completion (a setter or callback that complete() runs),
    // kill(true) lets that completion finish first and then kills; complete() does nothing then.
    void kill(bool complete = false);
    // Puts the playhead at `position` (delay included) without firing callbacks.
    void goTo(double position, bool andPlay = false);

    // ---- state ----
    bool isActive() const { return !has(kKilled); }
    bool isPlaying() const { return has(kPlaying) && !has(kKilled); }
    bool isComplete() const { return has(kComplete); }
    bool hasStarted() const { return has(kStarted); }
    bool isNested() const { return has(kNested); }
    // The playhead (delay included), 0 before the first frame.
    double elapsed() const;
    double delay() const { return delay_; }
    // One loop's length.
    double duration() const { return length_ >= 0 ? length_ : variableLength(); }
    // Delay and all loops; infinite for an endless tween.
    double fullDuration() const;
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    Ease ease() const { return ease_; }
    long long completedLoops() const { return completedLoops_; }
    double speed() const { return speed_; }
    bool usesUnscaledTime() const { return has(kUnscaled); }
    bool autoKill() const { return has(kAutoKill); }
    engine::Object* target() const { return target_.get(); }
    // Tied to a target that has been destroyed.
    bool targetLost() const { return has(kTied) && !target_; }
    virtual Liveness liveness() const;

protected:
    // `length`: one loop's fixed length, or negative when variableLength() gives it.
    Tween(const Birth& birth, Ease ease, double length);

    virtual double variableLength() const { return 0; }

    // ---- what a kind of tween does at the points of its timeline ----
    // The tween's first start (after the delay): take start values.
    virtual void startup() {}
    // Show the tween at loop-local times going from `from` to `to` (both within 0..duration())
    // of loop `loop`. Zero-length tweens get 0, or a negative time once moved back before their start.
    virtual void renderSegment(long long loop, double from, double to, bool events) = 0;
    // Loop `loop` begins (forward), or is entered from its end (playing backward).
    virtual void beginLoop(long long loop, bool forward) {}
    // Silently show the state before the start (only what has started).
    virtual void rewindState() {}
    // The next loop of an incremental sequence goes on from where this one left: the position is
    // forgotten and start values are taken again when the playhead comes back.
    virtual void rearm();
    // Whether every loop crossed in one move must be shown, or only where the move ends.
    virtual bool needsEveryLoop() const { return false; }
    virtual void killChildren() {}
    // Moves a steady tween on by `step` (forward); the general travel when it leaves its loop.
    virtual void steadyFrame(double step) { travelTo(position_ + step, true); }
    // After showing loop `loop` at loop-local time `to` (forward or backward): while the playhead
    // stays inside this loop, frames can take the short way (steadyFrame). Tweens of a fixed
    // length that the runner plays only.
    void settleInLoop(long long loop, double to, long long increments) {
        const bool inside = to > 0 && to < length_ && !has(kNested);
        set(kSteady, inside);
        if (!inside) return;
        steadyBase_ = delay_ + static_cast<double>(loop) * length_;
        steadyEnd_ = steadyBase_ + length_ - kEndSnap;
        steadyIncrements_ = increments;
        set(kSteadyBackward, isYoyoBackward(loop));
        if (increments == 0 && !updatedCallback_) enterLane();
    }
    // How a kind of tween shows eased progress strictly inside its loop from the runner's lane
    // (no increments, no callbacks), and where the data it reads for that begin (which the lane
    // fetches ahead). No show: the kind takes its frames itself.
    struct LaneShow {
        void (*show)(Tween& tween, double eased) = nullptr;
        const void* reads = nullptr;
    };
    virtual LaneShow laneShow() const { return {}; }
    double steadyBase() const { return steadyBase_; }
    double steadyEnd() const { return steadyEnd_; }
    long long steadyIncrements() const { return steadyIncrements_; }
    bool steadyBackward() const { return has(kSteadyBackward); }
    // 1 / duration() for a tween of a fixed length above 0, else 0.
    double inverseLength() const { return inverseLength_; }
    void setPosition(double position) { position_ = position; }
    void fireUpdated() {
        if (updatedCallback_) fireNow(updatedCallback_);
    }
    // Drop what the tween holds (callbacks, getters, setters) once it is gone.
    virtual void releaseResources();

    // Loop count as played: an endless tween inside a sequence plays once.
    int effectiveLoops() const { return loops_ < 0 && has(kNested) ? 1 : loops_; }
    bool isYoyoBackward(long long loop) const { return loopType_ == LoopType::Yoyo && (loop & 1) != 0; }
    bool killed() const { return has(kKilled); }
    // False once the target is gone; the runner then kills the tween after its move.
    bool targetAlive() {
        if (!has(kTied) || target_) return true;
        set(kLost, true);
        return false;
    }

    // Moves the playhead to `position` (delay included) and renders what lies on the way.
    [[gnu::always_inline]] void travelTo(double position, bool events) {
        // Most frames move a value tween on inside the loop it is in: nothing starts or ends.
        constexpr std::uint32_t kNotSteady = kStarted | kRecapture | kKilled | kLost | kAtLoopEnd;
        if (length_ > 0 && position > position_ && (flags_ & kNotSteady) == kStarted) {
            const double aPrev = position_ - delay_, a = position - delay_;
            const double loopStart = static_cast<double>(completedLoops_) * length_;
            const int loops = effectiveLoops();
            if (aPrev >= loopStart && a < loopStart + length_ - kEndSnap && (loops < 0 || completedLoops_ < loops)) {
                position_ = position;
                renderSegment(completedLoops_, aPrev - loopStart, a - loopStart, events);
                if (events && updatedCallback_ && !has(kKilled) && !has(kLost)) fireNow(updatedCallback_);
                return;
            }
        }
        travelThrough(position, events);
    }
    // Back before the start without callbacks: the state as it was when the tween started.
    void rewindSilently();
    // The playhead of a tween that has not moved yet, or was rewound.
    static constexpr double kBeforeStart = -std::numeric_limits<double>::infinity();
    // Frame times summed in floating point fall a hair short of round numbers (sixty frames of
    // 1/60 s make 0.9999999999999999 s); a playhead this close to a loop's end counts as at it.
    static constexpr double kEndSnap = 1e-9;
    double position() const { return position_; }
    void adoptInto(Sequence* parent);
    // The sequence this tween is nested in, while it lives.
    std::shared_ptr<const Sequence> parent() const { return parent_.lock(); }

private:
    friend class TweenRunner;
    friend class Sequence;

    using Shared = std::shared_ptr<const Callback>;
    // Its frames go to the runner's lane, or come back from it (position_ is the lane's until
    // then): every control and every setting that the lane copied takes them back first.
    void enterLane();
    void leaveLane();
    void fire(const Shared& callback, bool events) {
        if (events && callback) fireNow(callback);
    }
    void fireNow(Shared callback);
    void travelThrough(double position, bool events);
    void travelZeroLength(double a, double aPrev, int loops, bool events);
    void travelForward(double from, double to, double total, int loops, bool events);
    void travelBackward(double from, double to, double total, int loops, bool events);
    void finish(bool events);
    void killNow();
    void markResume();
    // A place on the loops: the loop and the time into it.
    struct LoopPlace {
        long long loop;
        double at;
    };
    // The playhead (after the delay) moved onto a loop's end when it lies within kEndSnap of it.
    double snapToLoopEnd(double a, double total) const;
    // Where `a` lies. At a loop's end, `atEnd` places it at the end of the loop that ends there
    // (where a forward move that stops there leaves it), else at the start of the next one.
    LoopPlace placeOf(double a, double total, int loops, bool atEnd) const;
    long long completedAt(LoopPlace place) const { return place.loop + (place.at >= duration() ? 1 : 0); }

    // State bits in one word, so that the frame's checks of several of them are one test.
    enum Flag : std::uint32_t {
        kKilled = 1 << 0,
        kPlaying = 1 << 1,
        kStarted = 1 << 2,
        kRecapture = 1 << 3,
        kComplete = 1 << 4,
        kUnscaled = 1 << 5,
        kTied = 1 << 6,
        kLost = 1 << 7,
        kComposite = 1 << 8,       // holds other tweens, so its liveness depends on theirs
        kResumePending = 1 << 9,   // the runner measures the first frame after a play from the play
        kAutoKill = 1 << 10,
        kSteady = 1 << 11,         // a value tween inside a loop, which steadyFrame() moves on
        kSteadyBackward = 1 << 12, // that loop plays backward
        kNested = 1 << 13,
        kBound = 1 << 14,          // the target is what the getter and setter act on
        kAtLoopEnd = 1 << 15,      // rests at the end of a loop that ended, the next not yet begun
        kCompleting = 1 << 16,     // complete() is moving it to its end; a kill(true) waits for that
        kInLane = 1 << 17,         // its frames are the runner's lane's (TweenRunner::Lane): position_ waits there
    };
    bool has(Flag flag) const { return (flags_ & flag) != 0; }
    void set(Flag flag, bool on) { flags_ = on ? flags_ | flag : flags_ & ~flag; }

    // What every frame reads comes first, in as few cache lines as will hold it.
    double position_ = kBeforeStart;
    double speed_ = 1;
    std::uint32_t flags_ = 0;
    LoopType loopType_;
    Ease ease_;
    int loops_ = 1;
    Shared updatedCallback_;
    double steadyBase_ = 0;  // where the loop a steady tween is in began, on the playhead
    double steadyEnd_ = 0;   // and where it (nearly) ends
    double inverseLength_ = 0;
    long long steadyIncrements_ = 0;
    engine::Ref<engine::Object> target_;
    double delay_ = 0;
    double length_ = -1;  // a fixed length, or -1 when variableLength() gives it
    long long completedLoops_ = 0;
    std::weak_ptr<Sequence> parent_;
    bool killWhenCompleted_ = false;  // a kill(true) came while complete() ran

    std::weak_ptr<TweenRunner> runner_;
    std::size_t runnerIndex_ = 0;  // in the runner's list (and lane), kept by the runner
    double resumedAt_ = 0;  // on the tween's clock, when it was last played
    // The other callbacks, made when one is set: most tweens have none, and the frame data of
    // tweens made one after another stay close together.
    struct Callbacks {
        Shared started, loopDone, completed, killed;
    };
    std::unique_ptr<Callbacks> callbacks_;
    Callbacks& callbacks();
    const Shared& callback(Shared Callbacks::*which) const {
        static const Shared none;
        return callbacks_ ? (*callbacks_).*which : none;
    }
};

} // namespace tween
