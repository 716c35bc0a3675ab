#pragma once
#include "platform/tween/Tween.h"

namespace tween {

// A tween of one value over a fixed duration. The start value is taken when the tween's segment
// starts (after its delay, or when a sequence reaches it), not when it is made, so tweens chained
// on one property each start where the one before ended.
class Tweener : public Tween {
public:
    double duration() const override { return duration_; }
    // The end value is an offset from the start value rather than a value of its own.
    Tweener& setRelative(bool relative = true);
    bool isRelative() const { return relative_; }
    Liveness liveness() const override;

protected:
    Tweener(const Birth& birth, double duration);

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
    void renderSegment(long long loop, double from, double to, bool events) final;
    void rewindState() final;
    void rearm() final;
    long long increments(long long loop) const { return loopType() == LoopType::Incremental ? loop : 0; }

    double duration_;
    bool relative_ = false;
    long long appliedLoop_ = 0;
    bool continuing_ = false;
};

} // namespace tween
