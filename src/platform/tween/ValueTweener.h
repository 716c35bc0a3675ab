#pragma once
#include <functional>
#include <optional>
#include <utility>

#include "platform/tween/Tweener.h"
#include "platform/tween/ValueMath.h"

namespace tween {

// A tween of any value that can be read and written: a getter gives the current value when the
// tween starts, a setter receives every new value. Made by TweenRunner::to.
template <Tweenable T>
class ValueTweener final : public Tweener {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTweener(const Birth& birth, Getter getter, Setter setter, T end, double duration)
        : Tweener(birth, duration), getter_(std::move(getter)), setter_(std::move(setter)), endArgument_(std::move(end)) {}

    // Starts from `start` instead of the value the getter gives.
    ValueTweener& setFrom(T start) {
        from_ = std::move(start);
        return *this;
    }
    // The values it runs between; taken when it starts.
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

private:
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
        if (!setter_) return;
        if (increments == 0) {
            setter_(ValueMath<T>::lerp(start_, end_, eased));
        } else {
            setter_(ValueMath<T>::offset(ValueMath<T>::lerp(start_, end_, eased), start_, end_, increments));
        }
    }
    void releaseResources() override {
        Tweener::releaseResources();
        getter_ = nullptr;
        setter_ = nullptr;
    }

    Getter getter_;
    Setter setter_;
    T endArgument_;
    std::optional<T> from_;
    T start_{};
    T end_{};
};

} // namespace tween
