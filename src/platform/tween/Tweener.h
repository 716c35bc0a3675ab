#pragma once
#include <algorithm>

#include "platform/tween/Tween.h"

namespace tween {

// A tween of one value over a fixed duration. The start value is taken when the tween's segment
// starts (after its delay, or when a sequence reaches it), not when it is made, so tweens chained
// on one property each start where the one before ended.
class Tweener : public Tween {
public:
    // The end value is an offset from the start value rather than a value of its own.
    Tweener& setRelative(bool relative = true);
    bool isRelative() const { return relative_; }
    Liveness liveness() const override;

protected:
    Tweener(const Birth& birth, double duration);

    // The eased progress at loop-local time `to` of loop `loop` (backward in yoyo's odd loops).
    double progressAt(long long loop, double to) const {
        // A tween of no length sits at its end from its start on, at its start before it.
        double u = to >= duration() ? (to >= 0 ? 1.0 : 0.0) : (to > 0 ? to * inverseLength() : 0.0);
        if (isYoyoBackward(loop)) u = 1 - u;
        return easeValue(ease(), u);
    }
    long long increments(long long loop) const { return loopType() == LoopType::Incremental ? loop : 0; }
    // Shows the tween at `to` through apply(); value tweens do it themselves.
    void renderSegment(long long loop, double from, double to, bool events) override;

    // Take the start value (and the end value, when relative). `continuing`: in a later loop of an
    // incremental sequence, where the tween keeps its change and goes on from the current value.
    virtual void capture(bool continuing) = 0;
    // Set the value at eased progress `eased` from start to end, moved on by `increments` whole
    // changes (its own incremental loops).
    virtual void apply(double eased, long long increments) = 0;
    // The loop whose value apply() is setting, and whether it plays backward (yoyo).
    long long appliedLoop() const { return appliedLoop_; }
    bool playsBackward() const { return isYoyoBackward(appliedLoop_); }

private:
    void startup() final;
    void rewindState() final;
    void rearm() final;

    long long appliedLoop_ = 0;
    bool relative_ = false;
    bool continuing_ = false;
};

} // namespace tween
