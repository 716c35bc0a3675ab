#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Raised by a callback part that can no longer be called because what it calls is gone (a script
// function whose script state was discarded). It is not a failure: whoever holds the callback
// drops it, or ends what the callback drove, without reporting an error.
class CallbackGone : public std::runtime_error {
public:
    explicit CallbackGone(const std::string& what) : std::runtime_error(what) {}
};

// The parts of a callback whatever its signature: the list work of every callback kind is this
// one piece of code (each kind only adds how a part is made and called).
class DelegateParts {
public:
    // How a part is called, as `R (*)(void* callable, Args...)` of the callback's signature.
    using Invoker = void (*)();
    struct Part {
        std::shared_ptr<void> callable;
        Invoker invoke;
        std::shared_ptr<const void> target;
    };

    bool empty() const { return parts_.empty(); }
    std::size_t size() const { return parts_.size(); }
    const std::vector<Part>& parts() const { return parts_; }
    void add(std::shared_ptr<void> callable, Invoker invoke, std::shared_ptr<const void> target);
    void append(const DelegateParts& other);
    // Removes every part whose target is `target`; parts without a target are never removed here.
    std::size_t removeTarget(const void* target);
    // Removes the parts of `other` by their targets.
    void removeTargetsOf(const DelegateParts& other);
    void clear() { parts_.clear(); }

private:
    std::vector<Part> parts_;
};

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
    using Part = DelegateParts::Part;

    Delegate() = default;
    Delegate(std::nullptr_t) {}
    template <class F>
    requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::remove_cvref_t<F>, Delegate> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t>)
        Delegate(F&& function, std::shared_ptr<const void> target = nullptr)
        : Delegate(std::make_shared<std::decay_t<F>>(std::forward<F>(function)), &callAs<std::decay_t<F>>,
                   std::move(target)) {}
    // One part that calls `function(context.get(), args...)`; copies of the callback share `context`.
    Delegate(std::shared_ptr<void> context, R (*function)(void*, Args...),
             std::shared_ptr<const void> target = nullptr) {
        parts_.add(std::move(context), reinterpret_cast<DelegateParts::Invoker>(function), std::move(target));
    }

    bool empty() const { return parts_.empty(); }
    explicit operator bool() const { return !parts_.empty(); }
    std::size_t size() const { return parts_.size(); }
    const std::vector<Part>& parts() const { return parts_.parts(); }
    // The part list, for code that handles callbacks of every kind alike (the script bindings).
    const DelegateParts& partList() const { return parts_; }
    // The callback of this kind with these parts, which must come from callbacks of this kind.
    static Delegate fromParts(DelegateParts parts) {
        Delegate callback;
        callback.parts_ = std::move(parts);
        return callback;
    }

    // Appends the parts of `other` (combining, as `a += b`).
    Delegate& operator+=(const Delegate& other) {
        parts_.append(other.parts_);
        return *this;
    }
    friend Delegate operator+(Delegate a, const Delegate& b) { return a += b; }

    // Removes every part whose target is `target`; parts without a target are never removed here.
    // Returns how many parts went.
    std::size_t removeTarget(const void* target) { return parts_.removeTarget(target); }
    // Removes the parts of `other` by their targets.
    Delegate& operator-=(const Delegate& other) {
        parts_.removeTargetsOf(other.parts_);
        return *this;
    }
    friend Delegate operator-(Delegate a, const Delegate& b) { return a -= b; }
    void clear() { parts_.clear(); }

    // Calls every part. The parts are copied first: a part may change this delegate while it runs.
    // An empty delegate does nothing (void) or throws std::bad_function_call (a result is needed).
    R operator()(Args... args) const { return callParts(parts_, args...); }
    // The same for a part list of this kind.
    static R callParts(const DelegateParts& list, Args&... args) {
        const std::vector<Part> parts = list.parts();
        if constexpr (std::is_void_v<R>) {
            for (const Part& p : parts) call(p, args...);
        } else {
            if (parts.empty()) throw std::bad_function_call();
            for (std::size_t i = 0; i + 1 < parts.size(); ++i) call(parts[i], args...);
            return call(parts.back(), args...);
        }
    }
    R invoke(Args... args) const { return (*this)(std::forward<Args>(args)...); }
    // Calls one part of a callback of this kind.
    static R call(const Part& part, Args&... args) {
        return reinterpret_cast<R (*)(void*, Args...)>(part.invoke)(part.callable.get(), args...);
    }

private:
    template <class F>
    static R callAs(void* callable, Args... args) {
        return (*static_cast<F*>(callable))(std::forward<Args>(args)...);
    }
    DelegateParts parts_;
};

} // namespace engine
