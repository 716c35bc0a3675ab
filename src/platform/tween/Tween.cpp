#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/tween/TweenRunner.h"

namespace tween {
namespace {
constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A frame plays through at most this many loops; a loop so short that more end in one frame
// skips the others (their loop-done callbacks included). Loops of no length play once per frame.
constexpr long long kMaxLoopsPerMove = 1000;
} // namespace

// A negative length is stored as -1, which makes duration() ask variableLength(); an infinite or
// NaN one becomes 0. The inverse stays 0 for both, so nothing divides by zero.
Tween::Tween(const Birth& birth, Ease ease, double length)
    : loopType_(birth.defaults().loopType),
      ease_(ease),
      length_(length < 0 ? -1 : (std::isfinite(length) ? length : 0)),
      runner_(birth.runner()) {
    inverseLength_ = length_ > 0 ? 1 / length_ : 0;
    set(kPlaying, birth.defaults().autoPlay);
    set(kAutoKill, birth.defaults().autoKill);
    if (has(kPlaying)) markResume();
}

Tween::~Tween() = default;

// ---- settings ----

Tween& Tween::setDelay(double seconds) {
    leaveLane();
    set(kSteady, false);
    delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setLoops(int count) {
    leaveLane();
    set(kSteady, false);
    loops_ = count < 0 ? -1 : std::max(count, 1);
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    leaveLane();
    set(kSteady, false);
    loopType_ = type;
    return setLoops(count);
}

Tween& Tween::setEase(Ease ease) {
    leaveLane();
    ease_ = ease;
    return *this;
}

Tween& Tween::setUnscaledTime(bool unscaled) {
    leaveLane();
    if (has(kResumePending) && unscaled != has(kUnscaled)) {
        // The moment of the last play, moved onto the other clock.
        if (auto runner = runner_.lock()) resumedAt_ = runner->now(unscaled) - (runner->now(!unscaled) - resumedAt_);
    }
    set(kUnscaled, unscaled);
    return *this;
}

Tween& Tween::setSpeed(double factor) {
    leaveLane();
    speed_ = std::isfinite(factor) && factor > 0 ? factor : 0;
    return *this;
}

Tween& Tween::setAutoKill(bool autoKill) {
    set(kAutoKill, autoKill);
    return *this;
}

Tween& Tween::bindTarget(engine::Object* target) {
    // The bound bit is set afterwards, because setTarget() refuses a different object while it is
    // on.
    setTarget(target);
    set(kBound, target != nullptr);
    return *this;
}

Tween& Tween::setTarget(engine::Object* target) {
    leaveLane();
    if (has(kBound) && target != target_.get()) {
        engine::Log::warning("a property tween stays tied to the object it animates");
        return *this;
    }
    set(kTied, target != nullptr);
    set(kLost, false);
    target_ = target;
    return *this;
}

namespace {
// An empty function becomes a null pointer, so passing one removes a callback and fire() has only
// the pointer to test.
std::shared_ptr<const Tween::Callback> share(Tween::Callback callback) {
    return callback ? std::make_shared<const Tween::Callback>(std::move(callback)) : nullptr;
}
} // namespace

Tween& Tween::whenStarted(Callback callback) {
    callbacks().started = share(std::move(callback));
    return *this;
}

Tween& Tween::whenUpdated(Callback callback) {
    leaveLane();
    updatedCallback_ = share(std::move(callback));
    return *this;
}

Tween& Tween::whenLoopDone(Callback callback) {
    callbacks().loopDone = share(std::move(callback));
    return *this;
}

Tween& Tween::whenCompleted(Callback callback) {
    callbacks().completed = share(std::move(callback));
    return *this;
}

Tween& Tween::whenKilled(Callback callback) {
    callbacks().killed = share(std::move(callback));
    return *this;
}

Tween::Callbacks& Tween::callbacks() {
    if (!callbacks_) callbacks_ = std::make_unique<Callbacks>();
    return *callbacks_;
}

// ---- control ----

void Tween::markResume() {
    if (auto runner = runner_.lock()) {
        resumedAt_ = runner->now(has(kUnscaled));
        set(kResumePending, true);
    }
}

void Tween::play() {
    leaveLane();
    if (has(kKilled) || has(kNested) || has(kComplete) || has(kPlaying)) return;
    set(kPlaying, true);
    markResume();
}

void Tween::pause() {
    leaveLane();
    if (has(kKilled) || has(kNested)) return;
    set(kPlaying, false);
}

void Tween::togglePause() {
    if (has(kPlaying)) {
        pause();
    } else {
        play();
    }
}

void Tween::restart(bool includeDelay) {
    leaveLane();
    if (has(kKilled) || has(kNested)) return;
    rewindSilently();
    if (!includeDelay && delay_ > 0) position_ = delay_;
    set(kPlaying, false);
    play();
}

void Tween::rewind() {
    leaveLane();
    if (has(kKilled) || has(kNested)) return;
    rewindSilently();
    set(kPlaying, false);
}

void Tween::complete() {
    leaveLane();
    if (has(kKilled) || has(kNested) || has(kComplete) || has(kCompleting)) return;
    if (loops_ < 0) {
        // An endless tween ends with the loop it is in (at a loop's end, with the loop that ended).
        const double a = std::max(position_ - delay_, 0.0);
        const long long done = duration() > 0
                                   ? placeOf(snapToLoopEnd(a, kInfinite), kInfinite, -1, has(kAtLoopEnd)).loop
                                   : completedLoops_;
        loops_ = static_cast<int>(std::clamp<long long>(done + 1, 1, std::numeric_limits<int>::max()));
    }
    set(kCompleting, true);
    try {
        travelTo(fullDuration(), true);
    } catch (...) {
        // A setter or callback that fails on the way leaves the tween half way: it ends here.
        set(kCompleting, false);
        killNow();
        throw;
    }
    set(kCompleting, false);
    if (std::exchange(killWhenCompleted_, false)) killNow();
}

void Tween::kill(bool complete) {
    leaveLane();
    if (has(kKilled) || has(kNested)) return;
    if (complete && has(kCompleting)) {
        killWhenCompleted_ = true;
        return;
    }
    if (complete) this->complete();
    if (!has(kKilled)) killNow();
}

void Tween::adoptInto(Sequence* parent) {
    leaveLane();
    // Weakly: a script may keep a nested tween alive after its sequence has gone.
    parent_ = parent ? std::static_pointer_cast<Sequence>(parent->shared_from_this()) : nullptr;
    set(kNested, parent != nullptr);
    if (auto runner = runner_.lock()) runner->compactionWanted_ = true;
}

void Tween::killNow() {
    leaveLane();
    if (has(kKilled)) return;
    set(kKilled, true);
    set(kSteady, false);
    if (auto runner = runner_.lock()) runner->compactionWanted_ = true;
    set(kPlaying, false);
    killChildren();
    fire(callback(&Callbacks::killed), true);
}

void Tween::goTo(double position, bool andPlay) {
    leaveLane();
    if (has(kKilled) || has(kNested)) return;
    const double end = fullDuration();
    position = std::clamp(std::isnan(position) ? 0.0 : position, 0.0, end);
    if (position < elapsed()) rewindSilently();
    travelTo(position, false);
    if (andPlay) play();
}

void Tween::releaseResources() {
    updatedCallback_.reset();
    callbacks_.reset();
}

// ---- state ----

double Tween::elapsed() const {
    double at = position_;
    if (has(kInLane)) {
        if (auto runner = runner_.lock()) at = runner->laneAt(*this);
    }
    return at > 0 ? at : 0;
}

double Tween::fullDuration() const {
    const int loops = effectiveLoops();
    if (loops < 0) return kInfinite;
    return delay_ + duration() * loops;
}

Tween::Liveness Tween::liveness() const {
    if (!has(kTied)) return Liveness::Nothing;
    return target_ ? Liveness::Alive : Liveness::Lost;
}

double Tween::snapToLoopEnd(double a, double total) const {
    const double d = duration();
    if (a >= total - kEndSnap) return total;
    if (a <= 0 || d <= 2 * kEndSnap) return a;
    const double k = std::nearbyint(a / d);
    return k >= 1 && std::abs(a - k * d) <= kEndSnap ? k * d : a;
}

Tween::LoopPlace Tween::placeOf(double a, double total, int loops, bool atEnd) const {
    const double d = duration();
    if (a >= total) return {loops - 1, d};
    if (a <= 0) return {0, 0};
    // Loop ends are found by multiplying, never by dividing: 3 × 0.7 divided by 0.7 is a hair
    // under 3, which would put the end of the third loop into the second.
    const double k = std::nearbyint(a / d);
    if (k >= 1 && a == k * d) {
        const auto loop = static_cast<long long>(k);
        if (atEnd || (loops >= 0 && loop >= loops)) return {loop - 1, d};
        return {loop, 0};
    }
    auto loop = static_cast<long long>(std::floor(a / d));
    if (loops >= 0) loop = std::min<long long>(loop, loops - 1);
    return {loop, std::clamp(a - static_cast<double>(loop) * d, 0.0, d)};
}

// ---- the runner's lane ----

void Tween::enterLane() {
    if (has(kInLane)) return;
    if (auto runner = runner_.lock()) runner->enterLane(*this);
}

void Tween::leaveLane() {
    if (!has(kInLane)) return;
    if (auto runner = runner_.lock()) runner->leaveLane(*this);
    set(kInLane, false);
}

// ---- the playhead ----

void Tween::fireNow(Shared callback) {
    // Called with a copy, which keeps the callback alive should it replace itself.
    (*callback)();
}

void Tween::rearm() {
    leaveLane();
    set(kSteady, false);
    set(kAtLoopEnd, false);
    if (has(kStarted)) set(kRecapture, true);
    position_ = kBeforeStart;
    completedLoops_ = 0;
    set(kComplete, false);
}

void Tween::rewindSilently() {
    leaveLane();
    set(kSteady, false);
    set(kAtLoopEnd, false);
    rewindState();
    position_ = kBeforeStart;
    completedLoops_ = 0;
    set(kComplete, false);
}

void Tween::travelThrough(double position, bool events) {
    if (has(kKilled) || has(kLost)) return;
    const double prev = position_;
    position_ = position;
    bool startingNow = false;
    if (!has(kStarted)) {
        if (position < delay_) return;
        set(kStarted, true);
        startingNow = true;
        startup();
        fire(callback(&Callbacks::started), events);
        if (has(kKilled) || has(kLost)) return;
    } else if (has(kRecapture)) {
        if (position < delay_) return;
        set(kRecapture, false);
        startingNow = true;
        startup();
    }
    const double d = duration();
    const double a = position - delay_;
    const double aPrev = prev - delay_;
    const int loops = effectiveLoops();
    if (d <= 0) {
        travelZeroLength(a, aPrev, loops, events);
        return;
    }
    const double total = loops < 0 ? kInfinite : d * loops;
    const double to = snapToLoopEnd(std::clamp(a, 0.0, total), total);
    const double from = snapToLoopEnd(std::clamp(aPrev, 0.0, total), total);
    const bool arriving = aPrev < 0 && a >= 0;
    // Standing still at the end finishes a tween that has not finished there (one made to end now).
    const bool unfinishedEnd = to >= total && !has(kComplete);
    if (to == from && !arriving && !startingNow && !unfinishedEnd) return;
    if (to >= from) {
        travelForward(from, to, total, loops, events);
    } else {
        travelBackward(from, to, total, loops, events);
    }
}

void Tween::travelForward(double from, double to, double total, int loops, bool events) {
    const double d = duration();
    const LoopPlace begin = placeOf(from, total, loops, has(kAtLoopEnd));
    const LoopPlace end = placeOf(to, total, loops, true);
    // A move that stops at a loop's end shows that loop's end; the next loop begins with the next move.
    set(kAtLoopEnd, end.at >= d && to < total);
    long long first = begin.loop;
    const long long last = end.loop;
    bool jumped = false;
    if (last - first > kMaxLoopsPerMove) {
        first = last - kMaxLoopsPerMove;
        jumped = true;
    }
    if (needsEveryLoop()) {
        for (long long loop = first; loop <= last; ++loop) {
            const double f = loop == first && !jumped ? begin.at : 0.0;
            const double t = loop == last ? end.at : d;
            if (loop != first || jumped) beginLoop(loop, true);
            renderSegment(loop, f, t, events);
            if (has(kKilled) || has(kLost)) return;
            if (loop < last && loop + 1 > completedLoops_) {
                completedLoops_ = loop + 1;
                fire(callback(&Callbacks::loopDone), events);
                if (has(kKilled) || has(kLost)) return;
            }
        }
    } else {
        // A value tween is a function of the position: only where the move ends is shown.
        renderSegment(last, last == first ? begin.at : 0.0, end.at, events);
        if (has(kKilled) || has(kLost)) return;
    }
    fire(updatedCallback_, events);
    if (has(kKilled) || has(kLost)) return;
    const long long done = completedAt(end);
    const long long ended = std::min(done - completedLoops_, kMaxLoopsPerMove);
    completedLoops_ = done;
    for (long long i = 0; i < ended; ++i) {
        fire(callback(&Callbacks::loopDone), events);
        if (has(kKilled) || has(kLost)) return;
    }
    if (to >= total && !has(kComplete)) finish(events);
}

void Tween::travelBackward(double from, double to, double total, int loops, bool events) {
    const double d = duration();
    const LoopPlace begin = placeOf(from, total, loops, has(kAtLoopEnd));
    long long first = begin.loop;
    // Going backward, a loop's end is where the loop above it starts.
    const LoopPlace end = placeOf(to, total, loops, false);
    set(kAtLoopEnd, false);
    const long long last = end.loop;
    if (needsEveryLoop()) {
        bool jumped = false;
        if (first - last > kMaxLoopsPerMove) {
            first = last + kMaxLoopsPerMove;
            jumped = true;
        }
        for (long long loop = first; loop >= last; --loop) {
            const double f = loop == first && !jumped ? begin.at : d;
            const double t = loop == last ? end.at : 0.0;
            if (loop != first || jumped) beginLoop(loop, false);
            renderSegment(loop, f, t, events);
            if (has(kKilled) || has(kLost)) return;
        }
    } else {
        renderSegment(last, d, end.at, events);
        if (has(kKilled) || has(kLost)) return;
    }
    completedLoops_ = completedAt(end);
    set(kComplete, false);
    fire(updatedCallback_, events);
}

void Tween::travelZeroLength(double a, double aPrev, int loops, bool events) {
    // A tween of no length happens at one point, 0. Moving forward it happens when the playhead
    // comes from before the point to at or after it; moving backward, from after the point to at
    // or before it. So a sequence turning round exactly at a callback calls it once.
    const bool forwardCross = aPrev < 0 && a >= 0;
    const bool backwardCross = aPrev > 0 && a <= 0;
    long long run = 0;
    if (forwardCross) {
        completedLoops_ = 0;
        run = loops < 0 ? 1 : loops;
    } else if (a >= 0 && a > aPrev) {
        // An endless one plays one loop per move, never a spin; a finite one plays what is left.
        run = loops < 0 ? 1 : loops - completedLoops_;
    }
    if (run > 0 || forwardCross) {
        run = std::min(run, kMaxLoopsPerMove);
        for (long long i = 0; i < run; ++i) {
            // Counted before it happens: a callback that moves its own sequence on (a complete())
            // finds this loop done and does not run it again.
            const long long loop = completedLoops_++;
            if (loop > 0) beginLoop(loop, true);
            renderSegment(loop, 0, 0, events);
            if (has(kKilled) || has(kLost)) return;
            fire(callback(&Callbacks::loopDone), events);
            if (has(kKilled) || has(kLost)) return;
        }
        fire(updatedCallback_, events);
        if (has(kKilled) || has(kLost)) return;
        if (loops >= 0 && completedLoops_ >= loops && !has(kComplete)) finish(events);
    } else if (backwardCross || (a < 0 && aPrev >= 0)) {
        // Back at or before its point (a sequence playing backward): shown as before its start
        // once the playhead is before it.
        renderSegment(0, 0, a, events && backwardCross);
        if (has(kKilled) || has(kLost)) return;
        if (a < 0) {
            completedLoops_ = 0;
            set(kComplete, false);
        }
        if (backwardCross) fire(updatedCallback_, events);
    }
}

void Tween::finish(bool events) {
    set(kComplete, true);
    if (!has(kNested)) set(kPlaying, false);
    fire(callback(&Callbacks::completed), events);
    // A completion callback may have restarted or killed the tween.
    if (events && !has(kNested) && !has(kKilled) && has(kComplete) && has(kAutoKill)) killNow();
}

} // namespace tween
