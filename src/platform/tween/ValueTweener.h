#pragma once
#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/tween/Tweener.h"
#include "platform/tween/ValueMath.h"

namespace tween {

// A tween of any value that can be read and written: a getter gives the current value when the
// tween starts, a setter receives every new value; neither is called once the tween's target (if
// it has one) is destroyed. Made by TweenRunner::to.
template <Tweenable T>
class ValueTweener : public Tweener {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // Starts from `start` instead of the value the getter gives.
    ValueTweener& setFrom(T start) {
        takeFrom(std::move(start));
        return *this;
    }
    // The values it runs between; taken when it starts.
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    ValueTweener(const Birth& birth, double duration) : Tweener(birth, duration) {}
    virtual void takeFrom(T start) = 0;

    // Read every frame, right before the setter that the kind below keeps.
    T start_{};
    T end_{};
};

// The value tween made with a particular getter and setter, each kept as it was given: a lambda
// is called as itself every frame, not through a std::function.
template <Tweenable T, class Get, class Set>
class AccessorTweener final : public ValueTweener<T> {
public:
    AccessorTweener(const Tween::Birth& birth, Get getter, Set setter, T end, double duration)
        : ValueTweener<T>(birth, duration),
          setter_(std::move(setter)),
          getter_(std::move(getter)),
          endArgument_(std::move(end)) {}

private:
    using Math = ValueMath<T>;

    template <class F>
    static bool usable(const std::optional<F>& f) {
        if (!f) return false;
        if constexpr (std::is_constructible_v<bool, const F&>) {
            return static_cast<bool>(*f);  // an empty std::function, a null function pointer
        } else {
            return true;
        }
    }
    void set(const T& value) { (*setter_)(value); }

    void renderSegment(long long loop, double, double to, bool) override {
        if (!usable(setter_) || !this->targetAlive()) return;
        show(this->progressAt(loop, to), this->increments(loop));
        this->settleInLoop(loop, to, this->increments(loop));
    }
    // The frame of a tween inside a loop, the most common one: no loop or step ends, so the
    // progress lies strictly between 0 and 1.
    void steadyFrame(double step) override {
        const double at = this->position() + step;
        if (!(at < this->steadyEnd() && step > 0)) {
            this->travelTo(at, true);
            return;
        }
        if (!this->targetAlive()) return;
        this->setPosition(at);
        const double u = (at - this->steadyBase()) * this->inverseLength();
        const double eased = easeInside(this->ease(), this->steadyBackward() ? 1 - u : u);
        if (this->steadyIncrements() == 0) {
            set(Math::mix(this->start_, this->end_, eased));
        } else {
            const T mixed = Math::mix(this->start_, this->end_, eased);
            set(Math::offset(mixed, this->start_, this->end_, this->steadyIncrements()));
        }
        this->fireUpdated();
    }
    void show(double eased, long long increments) {
        if (increments == 0) {
            set(Math::lerp(this->start_, this->end_, eased));
        } else {
            set(Math::offset(Math::lerp(this->start_, this->end_, eased), this->start_, this->end_, increments));
        }
    }
    T read() { return usable(getter_) ? T((*getter_)()) : T{}; }
    void capture(bool continuing) override {
        if (continuing) {
            T current = usable(getter_) ? T((*getter_)()) : this->start_;
            this->end_ = Math::offset(current, this->start_, this->end_, 1);
            this->start_ = std::move(current);
            return;
        }
        this->start_ = from_ ? *from_ : read();
        this->end_ = this->isRelative() ? Math::offset(this->start_, Math::zero(), endArgument_, 1) : endArgument_;
    }
    void apply(double eased, long long increments) override {
        if (usable(setter_)) show(eased, increments);
    }
    void takeFrom(T start) override { from_ = std::move(start); }
    // ---- frames from the runner's lane ----
    static void showFromLane(Tween& tween, double eased) {
        auto& self = static_cast<AccessorTweener&>(tween);
        self.set(Math::mix(self.start_, self.end_, eased));
    }
    Tween::LaneShow laneShow() const override { return {&showFromLane, &this->start_}; }
    void releaseResources() override {
        Tweener::releaseResources();
        getter_.reset();
        setter_.reset();
    }

    std::optional<Set> setter_;
    std::optional<Get> getter_;
    T endArgument_;
    std::optional<T> from_;
};

} // namespace tween
