#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>

namespace tween {

Tweener::Tweener(const Birth& birth, double duration)
    : Tween(birth, birth.defaults().ease), duration_(std::isfinite(duration) && duration > 0 ? duration : 0) {}

Tweener& Tweener::setRelative(bool relative) {
    relative_ = relative;
    return *this;
}

Tween::Liveness Tweener::liveness() const {
    // A value tween animates something even when it is not tied to an object.
    return targetLost() ? Liveness::Lost : Liveness::Alive;
}

void Tweener::startup() {
    if (!targetLost()) capture(continuing_);
    continuing_ = false;
}

void Tweener::rearm() {
    Tween::rearm();
    continuing_ = hasStarted();
}

void Tweener::renderSegment(long long loop, double, double to, bool) {
    if (targetLost()) return;
    // A tween of no length sits at its end from its start on, at its start before it.
    double u = duration_ > 0 ? std::clamp(to / duration_, 0.0, 1.0) : (to >= 0 ? 1.0 : 0.0);
    if (isYoyoBackward(loop)) u = 1 - u;
    appliedLoop_ = loop;
    apply(easeValue(ease(), u), increments(loop));
}

void Tweener::rewindState() {
    if (!hasStarted() || targetLost()) return;
    appliedLoop_ = 0;
    apply(0, 0);
}

} // namespace tween
