#pragma once
#include <functional>
#include <optional>
#include <utility>

#include "platform/tween/Tweener.h"
#include "platform/tween/ValueMath.h"

namespace tween {

// A tween of any value that can be read and written: a getter gives the current value when the
// tween starts, a setter receives every new value; neither is called once the tween's target (if
// it has one) is destroyed. Made by TweenRunner::to.
template <Tweenable T>
class ValueTweener final : public Tweener {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTweener(const Birth& birth, Getter getter, Setter setter, T end, double duration)
        : Tweener(birth, duration),
          setter_(std::move(setter)),
          getter_(std::move(getter)),
          endArgument_(std::move(end)) {}

    // Starts from `start` instead of the value the getter gives.
    ValueTweener& setFrom(T start) {
        from_ = std::move(start);
        return *this;
    }
    // The values it runs between; taken when it starts.
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

private:
    void renderSegment(long long loop, double, double to, bool) override {
        if (!setter_ || !targetAlive()) return;
        show(progressAt(loop, to), increments(loop));
        settleInLoop(loop, to, increments(loop));
    }
    // The frame of a tween inside a loop, the most common one: no loop or step ends, so the
    // progress lies strictly between 0 and 1.
    void steadyFrame(double step) override {
        const double at = position() + step;
        if (!(at < steadyEnd() && step > 0)) {
            travelTo(at, true);
            return;
        }
        if (!targetAlive()) return;
        setPosition(at);
        const double u = (at - steadyBase()) * inverseLength();
        const double eased = easeInside(ease(), steadyBackward() ? 1 - u : u);
        if (steadyIncrements() == 0) {
            setter_(ValueMath<T>::mix(start_, end_, eased));
        } else {
            setter_(ValueMath<T>::offset(ValueMath<T>::mix(start_, end_, eased), start_, end_, steadyIncrements()));
        }
        fireUpdated();
    }
    void show(double eased, long long increments) {
        if (increments == 0) {
            setter_(ValueMath<T>::lerp(start_, end_, eased));
        } else {
            setter_(ValueMath<T>::offset(ValueMath<T>::lerp(start_, end_, eased), start_, end_, increments));
        }
    }
    void capture(bool continuing) override {
        if (continuing) {
            T current = getter_ ? getter_() : start_;
            end_ = ValueMath<T>::offset(current, start_, end_, 1);
            start_ = std::move(current);
            return;
        }
        start_ = from_ ? *from_ : (getter_ ? getter_() : T{});
        end_ = isRelative() ? ValueMath<T>::offset(start_, ValueMath<T>::zero(), endArgument_, 1) : endArgument_;
    }
    void apply(double eased, long long increments) override {
        if (setter_) show(eased, increments);
    }
    void releaseResources() override {
        Tweener::releaseResources();
        getter_ = nullptr;
        setter_ = nullptr;
    }

    // Read every frame first.
    T start_{};
    T end_{};
    Setter setter_;
    Getter getter_;
    T endArgument_;
    std::optional<T> from_;
};

} // namespace tween
