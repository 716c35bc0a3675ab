#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/TweenRunner.h"

namespace tween {
namespace {
constexpr double kInfinite = std::numeric_limits<double>::infinity();
// A frame plays through at most this many loops; a loop so short that more end in one frame
// skips the others (their loop-done callbacks included). Loops of no length play once per frame.
constexpr long long kMaxLoopsPerMove = 1000;
// Frame times summed in floating point fall a hair short of round numbers (sixty frames of 1/60 s
// make 0.9999999999999999 s); a playhead this close to the end counts as at the end.
constexpr double kEndSnap = 1e-9;
} // namespace

Tween::Tween(const Birth& birth, Ease ease)
    : runner_(birth.runner()),
      loopType_(birth.defaults().loopType),
      ease_(ease),
      autoKill_(birth.defaults().autoKill),
      playing_(birth.defaults().autoPlay) {
    if (playing_) markResume();
}

Tween::~Tween() = default;

// ---- settings ----

Tween& Tween::setDelay(double seconds) {
    delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setLoops(int count) {
    loops_ = count < 0 ? -1 : std::max(count, 1);
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    loopType_ = type;
    return setLoops(count);
}

Tween& Tween::setEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::setUnscaledTime(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::setSpeed(double factor) {
    speed_ = std::isfinite(factor) && factor > 0 ? factor : 0;
    return *this;
}

Tween& Tween::setAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return *this;
}

Tween& Tween::setTarget(engine::Object* target) {
    tied_ = target != nullptr;
    target_ = target;
    return *this;
}

namespace {
std::shared_ptr<const Tween::Callback> share(Tween::Callback callback) {
    return callback ? std::make_shared<const Tween::Callback>(std::move(callback)) : nullptr;
}
} // namespace

Tween& Tween::whenStarted(Callback callback) {
    startedCallback_ = share(std::move(callback));
    return *this;
}

Tween& Tween::whenUpdated(Callback callback) {
    updatedCallback_ = share(std::move(callback));
    return *this;
}

Tween& Tween::whenLoopDone(Callback callback) {
    loopDoneCallback_ = share(std::move(callback));
    return *this;
}

Tween& Tween::whenCompleted(Callback callback) {
    completedCallback_ = share(std::move(callback));
    return *this;
}

Tween& Tween::whenKilled(Callback callback) {
    killedCallback_ = share(std::move(callback));
    return *this;
}

// ---- control ----

void Tween::markResume() {
    if (auto runner = runner_.lock()) {
        resumedAt_ = runner->now(false);
        resumedAtUnscaled_ = runner->now(true);
        resumePending_ = true;
    }
}

void Tween::play() {
    if (killed_ || parent_ || complete_ || playing_) return;
    playing_ = true;
    markResume();
}

void Tween::pause() {
    if (killed_ || parent_) return;
    playing_ = false;
}

void Tween::togglePause() {
    if (playing_) {
        pause();
    } else {
        play();
    }
}

void Tween::restart(bool includeDelay) {
    if (killed_ || parent_) return;
    rewindSilently();
    if (!includeDelay && delay_ > 0) position_ = delay_;
    playing_ = false;
    play();
}

void Tween::rewind() {
    if (killed_ || parent_) return;
    rewindSilently();
    playing_ = false;
}

void Tween::complete() {
    if (killed_ || parent_ || complete_) return;
    if (loops_ < 0) {
        // An endless tween ends with the loop it is in.
        const double d = duration();
        const double a = std::max(position_ - delay_, 0.0);
        const long long done = d > 0 ? static_cast<long long>(std::floor(a / d)) : completedLoops_;
        loops_ = static_cast<int>(std::clamp<long long>(done + 1, 1, std::numeric_limits<int>::max()));
    }
    travelTo(fullDuration(), true);
}

void Tween::kill(bool complete) {
    if (killed_ || parent_) return;
    if (complete) this->complete();
    if (!killed_) killNow();
}

void Tween::killNow() {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    killChildren();
    fire(killedCallback_, true);
}

void Tween::goTo(double position, bool andPlay) {
    if (killed_ || parent_) return;
    const double end = fullDuration();
    position = std::clamp(std::isnan(position) ? 0.0 : position, 0.0, end);
    if (position < elapsed()) rewindSilently();
    travelTo(position, false);
    if (andPlay) play();
}

void Tween::releaseResources() {
    startedCallback_.reset();
    updatedCallback_.reset();
    loopDoneCallback_.reset();
    completedCallback_.reset();
    killedCallback_.reset();
}

// ---- state ----

double Tween::fullDuration() const {
    const int loops = effectiveLoops();
    if (loops < 0) return kInfinite;
    return delay_ + duration() * loops;
}

Tween::Liveness Tween::liveness() const {
    if (!tied_) return Liveness::Nothing;
    return target_ ? Liveness::Alive : Liveness::Lost;
}

long long Tween::loopAt(double a, double total, int loops) const {
    if (a >= total) return loops - 1;
    const long long loop = static_cast<long long>(std::floor(a / duration()));
    return loops < 0 ? loop : std::min<long long>(loop, loops - 1);
}

long long Tween::completedAt(double a, double total, int loops) const {
    if (a >= total) return loops;
    const long long done = static_cast<long long>(std::floor(a / duration()));
    return loops < 0 ? done : std::min<long long>(done, loops);
}

// ---- the playhead ----

void Tween::fire(const Shared& callback, bool events) {
    if (!events || !callback) return;
    // A copy keeps the callback alive should it replace itself or the tween's callbacks.
    const Shared keep = callback;
    (*keep)();
}

void Tween::rearm() {
    if (started_) recapture_ = true;
    position_ = kBeforeStart;
    completedLoops_ = 0;
    complete_ = false;
}

void Tween::rewindSilently() {
    rewindState();
    position_ = kBeforeStart;
    completedLoops_ = 0;
    complete_ = false;
}

void Tween::travelTo(double position, bool events) {
    if (killed_) return;
    const double prev = position_;
    position_ = position;
    bool startingNow = false;
    if (!started_) {
        if (position < delay_) return;
        started_ = startingNow = true;
        startup();
        fire(startedCallback_, events);
        if (killed_) return;
    } else if (recapture_) {
        if (position < delay_) return;
        recapture_ = false;
        startingNow = true;
        startup();
    }
    const int loops = effectiveLoops();
    const double a = position - delay_;
    const double aPrev = prev - delay_;
    if (duration() <= 0) {
        travelZeroLength(a, aPrev, loops, events);
        return;
    }
    const double total = loops < 0 ? kInfinite : duration() * loops;
    const double to = a < total && a > total - kEndSnap ? total : std::clamp(a, 0.0, total);
    const double from = std::clamp(aPrev, 0.0, total);
    const bool arriving = aPrev < 0 && a >= 0;
    if (to == from && !arriving && !startingNow) return;
    if (to >= from) {
        travelForward(from, to, total, loops, events);
    } else {
        travelBackward(from, to, total, loops, events);
    }
}

void Tween::travelForward(double from, double to, double total, int loops, bool events) {
    const double d = duration();
    long long first = loopAt(from, total, loops);
    const long long last = loopAt(to, total, loops);
    bool jumped = false;
    if (last - first > kMaxLoopsPerMove) {
        first = last - kMaxLoopsPerMove;
        jumped = true;
    }
    if (needsEveryLoop()) {
        for (long long loop = first; loop <= last; ++loop) {
            const double base = static_cast<double>(loop) * d;
            const double f = loop == first && !jumped ? std::clamp(from - base, 0.0, d) : 0.0;
            const double t = loop == last ? std::clamp(to - base, 0.0, d) : d;
            if (loop != first || jumped) beginLoop(loop, true);
            renderSegment(loop, f, t, events);
            if (killed_) return;
            if (loop < last && loop + 1 > completedLoops_) {
                completedLoops_ = loop + 1;
                fire(loopDoneCallback_, events);
                if (killed_) return;
            }
        }
    } else {
        // A value tween is a function of the position: only where the move ends is shown.
        const double base = static_cast<double>(last) * d;
        renderSegment(last, std::clamp(from - base, 0.0, d), std::clamp(to - base, 0.0, d), events);
        if (killed_) return;
    }
    fire(updatedCallback_, events);
    if (killed_) return;
    const long long done = completedAt(to, total, loops);
    const long long ended = std::min(done - completedLoops_, kMaxLoopsPerMove);
    completedLoops_ = std::max(done, completedLoops_);
    for (long long i = 0; i < ended; ++i) {
        fire(loopDoneCallback_, events);
        if (killed_) return;
    }
    if (to >= total && !complete_) finish(events);
}

void Tween::travelBackward(double from, double to, double total, int loops, bool events) {
    const double d = duration();
    long long first = loopAt(from, total, loops);
    const long long last = loopAt(to, total, loops);
    if (needsEveryLoop()) {
        bool jumped = false;
        if (first - last > kMaxLoopsPerMove) {
            first = last + kMaxLoopsPerMove;
            jumped = true;
        }
        for (long long loop = first; loop >= last; --loop) {
            const double base = static_cast<double>(loop) * d;
            const double f = loop == first && !jumped ? std::clamp(from - base, 0.0, d) : d;
            const double t = loop == last ? std::clamp(to - base, 0.0, d) : 0.0;
            if (loop != first || jumped) beginLoop(loop, false);
            renderSegment(loop, f, t, events);
            if (killed_) return;
        }
    } else {
        const double base = static_cast<double>(last) * d;
        renderSegment(last, d, std::clamp(to - base, 0.0, d), events);
        if (killed_) return;
    }
    completedLoops_ = completedAt(to, total, loops);
    complete_ = false;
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
            const long long loop = completedLoops_;
            if (loop > 0) beginLoop(loop, true);
            renderSegment(loop, 0, 0, events);
            if (killed_) return;
            ++completedLoops_;
            fire(loopDoneCallback_, events);
            if (killed_) return;
        }
        fire(updatedCallback_, events);
        if (killed_) return;
        if (loops >= 0 && completedLoops_ >= loops && !complete_) finish(events);
    } else if (backwardCross || (a < 0 && aPrev >= 0)) {
        // Back at or before its point (a sequence playing backward): shown as before its start
        // once the playhead is before it.
        renderSegment(0, 0, a, events && backwardCross);
        if (killed_) return;
        if (a < 0) {
            completedLoops_ = 0;
            complete_ = false;
        }
        if (backwardCross) fire(updatedCallback_, events);
    }
}

void Tween::finish(bool events) {
    complete_ = true;
    if (!parent_) playing_ = false;
    fire(completedCallback_, events);
    // A completion callback may have restarted or killed the tween.
    if (events && !parent_ && !killed_ && complete_ && autoKill_) killNow();
}

} // namespace tween
