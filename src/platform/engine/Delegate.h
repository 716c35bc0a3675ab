#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A framework callback that can hold several parts, called in the order they were added; the
// result of a call is the last part's result. `Tag` tells apart callback kinds of one signature
// (a tween callback and a UI action both take nothing and return nothing):
//
//     using AssetComplete = engine::Delegate<void(KaAsset*), struct AssetCompleteTag>;
//
// A part may carry a target: an identity that says what it calls, so that every part calling one
// thing can be removed at once (removeTarget). Parts made from plain C++ callables have none.
template <class Sig, class Tag = void>
class Delegate;

template <class R, class... Args, class Tag>
class Delegate<R(Args...), Tag> {
public:
    using Signature = R(Args...);
    using Result = R;
    using Function = std::function<R(Args...)>;
    struct Part {
        Function function;
        std::shared_ptr<const void> target;
    };

    Delegate() = default;
    Delegate(std::nullptr_t) {}
    template <class F>
        requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
                 !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t>)
    Delegate(F&& function, std::shared_ptr<const void> target = nullptr) {
        parts_.push_back({Function(std::forward<F>(function)), std::move(target)});
    }

    bool empty() const { return parts_.empty(); }
    explicit operator bool() const { return !parts_.empty(); }
    std::size_t size() const { return parts_.size(); }
    const std::vector<Part>& parts() const { return parts_; }

    // Appends the parts of `other` (combining, as `a += b`).
    Delegate& operator+=(const Delegate& other) {
        parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
        return *this;
    }
    friend Delegate operator+(Delegate a, const Delegate& b) { return a += b; }

    // Removes every part whose target is `target`; parts without a target are never removed here.
    // Returns how many parts went.
    std::size_t removeTarget(const void* target) {
        if (!target) return 0;
        const auto before = parts_.size();
        std::erase_if(parts_, [target](const Part& p) { return p.target.get() == target; });
        return before - parts_.size();
    }
    // Removes the parts of `other` by their targets.
    Delegate& operator-=(const Delegate& other) {
        for (const Part& p : other.parts_) removeTarget(p.target.get());
        return *this;
    }
    friend Delegate operator-(Delegate a, const Delegate& b) { return a -= b; }
    void clear() { parts_.clear(); }

    // Calls every part. The parts are copied first: a part may change this delegate while it runs.
    // An empty delegate does nothing (void) or throws std::bad_function_call (a result is needed).
    R operator()(Args... args) const {
        const std::vector<Part> parts = parts_;
        if constexpr (std::is_void_v<R>) {
            for (const Part& p : parts) p.function(args...);
        } else {
            if (parts.empty()) throw std::bad_function_call();
            for (std::size_t i = 0; i + 1 < parts.size(); ++i) parts[i].function(args...);
            return parts.back().function(args...);
        }
    }
    R invoke(Args... args) const { return (*this)(std::forward<Args>(args)...); }

private:
    std::vector<Part> parts_;
};

} // namespace engine
