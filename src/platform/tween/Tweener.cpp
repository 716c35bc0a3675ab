/*
 * Connects the shared timing of Tween to one animated value: startup() captures the ends, and
 * renderSegment() turns a loop time into eased progress for apply().
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>

namespace tween {

// A NaN, infinite or negative duration becomes 0.
Tweener::Tweener(const Birth& birth, double duration)
    : Tween(birth, birth.defaults().ease, std::isfinite(duration) && duration > 0 ? duration : 0) {}

Tweener& Tweener::setRelative(bool relative) {
    relative_ = relative;
    return *this;
}

Tween::Liveness Tweener::liveness() const {
    // A value tween animates something even when it is not tied to an object.
    return targetLost() ? Liveness::Lost : Liveness::Alive;
}

void Tweener::startup() {
    if (targetAlive()) capture(continuing_);
    // Continuing holds for one start only; rearm() has to set it again.
    continuing_ = false;
}

void Tweener::rearm() {
    Tween::rearm();
    continuing_ = hasStarted();
}

void Tweener::renderSegment(long long loop, double, double to, bool) {
    if (!targetAlive()) return;
    appliedLoop_ = loop;
    apply(progressAt(loop, to), increments(loop));
}

void Tweener::rewindState() {
    // Before the first start no start value has been captured to go back to.
    if (!hasStarted() || targetLost()) return;
    appliedLoop_ = 0;
    apply(0, 0);
}

} // namespace tween
