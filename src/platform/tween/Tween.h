#pragma once
#include <functional>
#include <limits>
#include <memory>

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
    void kill(bool complete = false);
    // Puts the playhead at `position` (delay included) without firing callbacks.
    void goTo(double position, bool andPlay = false);

    // ---- state ----
    bool isActive() const { return !killed_; }
    bool isPlaying() const { return playing_ && !killed_; }
    bool isComplete() const { return complete_; }
    bool hasStarted() const { return started_; }
    bool isNested() const { return parent_ != nullptr; }
    // The playhead (delay included), 0 before the first frame.
    double elapsed() const { return position_ > 0 ? position_ : 0; }
    double delay() const { return delay_; }
    // One loop's length.
    virtual double duration() const = 0;
    // Delay and all loops; infinite for an endless tween.
    double fullDuration() const;
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    Ease ease() const { return ease_; }
    long long completedLoops() const { return completedLoops_; }
    double speed() const { return speed_; }
    bool usesUnscaledTime() const { return unscaled_; }
    bool autoKill() const { return autoKill_; }
    engine::Object* target() const { return target_.get(); }
    // Tied to a target that has been destroyed.
    bool targetLost() const { return tied_ && !target_; }
    virtual Liveness liveness() const;

protected:
    Tween(const Birth& birth, Ease ease);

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
    // Drop what the tween holds (callbacks, getters, setters) once it is gone.
    virtual void releaseResources();

    // Loop count as played: an endless tween inside a sequence plays once.
    int effectiveLoops() const { return loops_ < 0 && parent_ ? 1 : loops_; }
    bool isYoyoBackward(long long loop) const { return loopType_ == LoopType::Yoyo && (loop & 1) != 0; }
    bool killed() const { return killed_; }

    // Moves the playhead to `position` (delay included) and renders what lies on the way.
    void travelTo(double position, bool events);
    // Back before the start without callbacks: the state as it was when the tween started.
    void rewindSilently();
    // The playhead of a tween that has not moved yet, or was rewound.
    static constexpr double kBeforeStart = -std::numeric_limits<double>::infinity();
    double position() const { return position_; }
    void adoptInto(Sequence* parent) { parent_ = parent; }
    const Sequence* parent() const { return parent_; }

private:
    friend class TweenRunner;
    friend class Sequence;

    using Shared = std::shared_ptr<const Callback>;
    void fire(const Shared& callback, bool events);
    void travelZeroLength(double a, double aPrev, int loops, bool events);
    void travelForward(double from, double to, double total, int loops, bool events);
    void travelBackward(double from, double to, double total, int loops, bool events);
    void finish(bool events);
    void killNow();
    void markResume();
    long long loopAt(double a, double total, int loops) const;
    long long completedAt(double a, double total, int loops) const;

    std::weak_ptr<TweenRunner> runner_;
    Sequence* parent_ = nullptr;

    double delay_ = 0;
    int loops_ = 1;
    LoopType loopType_;
    Ease ease_;
    double speed_ = 1;
    bool unscaled_ = false;
    bool autoKill_;
    bool tied_ = false;
    engine::Ref<engine::Object> target_;

    Shared startedCallback_, updatedCallback_, loopDoneCallback_, completedCallback_, killedCallback_;

    double position_ = kBeforeStart;
    long long completedLoops_ = 0;
    bool started_ = false;
    bool recapture_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool playing_;
    // The runner measures the first frame after a play from the moment of the play.
    bool resumePending_ = false;
    double resumedAt_ = 0;
    double resumedAtUnscaled_ = 0;
};

} // namespace tween
