#pragma once
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class TaskScheduler;
class ScriptComponent;
struct TaskChain;

// ---- waits a task can suspend on ----

struct NextFrame {};        // resume on the next frame, after the per-frame handlers
struct EndOfFrame {};       // resume at the end of the current frame (or the next one, when already there)
struct FixedUpdateStep {};  // resume after the next fixed step's handlers
struct WaitSeconds {        // resume once this much game time has passed (scaled; stands still at scale 0)
    double seconds;
};
// Resume on the first frame on which the predicate holds; tested once per frame.
// Name the predicate before awaiting when it captures by value anything with a destructor
// (`auto ready = [s] {...}; co_await WaitUntil{ready};`): g++ 12 destroys a closure temporary that
// is written inside the awaited expression twice.
struct WaitUntil {
    std::function<bool()> predicate;
};

enum class WaitKind { None, NextFrame, EndOfFrame, FixedStep, GameTime, Until };

struct WaitState {
    WaitKind kind = WaitKind::None;
    std::uint64_t stamp = 0;  // frame or end-of-frame pass in which the wait began
    double until = 0;
    std::function<bool()> predicate;
};

// Anything with isDone() can be awaited: the task resumes on the first frame on which it is done.
template <class T>
concept Pollable = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};

// Completion of a started task, shared with whoever holds a TaskRef to it.
struct TaskStatus {
    bool done = false;
    bool failed = false;
};

// ---- the task type ----

// A per-frame task: a C++20 coroutine run by a component (ScriptComponent::startTask). It runs at
// once up to its first wait, and the engine resumes it when the wait is over.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        TaskChain* chain = nullptr;
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;
        WaitState wait;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        template <class A>
        decltype(auto) await_transform(A&& awaitable);
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    ~Task();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a task runs it as part of the awaiting task: it starts at once, and the caller goes
    // on when it has ended. An error that ends it is raised again in the caller.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

// Handle to a task that a component started; it can be stopped or awaited by another task.
class TaskRef {
public:
    TaskRef() = default;
    explicit TaskRef(std::shared_ptr<TaskStatus> status, TaskChain* chain)
        : status_(std::move(status)), chain_(chain) {}
    bool isDone() const { return !status_ || status_->done; }
    bool failed() const { return status_ && status_->failed; }
    const std::shared_ptr<TaskStatus>& status() const { return status_; }

private:
    friend class TaskScheduler;
    std::shared_ptr<TaskStatus> status_;
    TaskChain* chain_ = nullptr;  // valid only while status_->done is false
};

// ---- the engine's bookkeeping for one started task and the tasks it awaits ----

struct TaskChain {
    TaskScheduler* scheduler = nullptr;
    ScriptComponent* owner = nullptr;
    Task::Handle root;
    Task::Handle leaf;  // the innermost task, whose wait decides when the chain resumes
    std::shared_ptr<TaskStatus> status = std::make_shared<TaskStatus>();
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

namespace detail {
std::uint64_t currentFrame(const TaskScheduler& scheduler);
std::uint64_t currentEndOfFramePass(const TaskScheduler& scheduler);
double currentGameTime(const TaskScheduler& scheduler);

// Records the wait in the promise and makes this task the chain's leaf.
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept {
        auto& promise = h.promise();
        promise.wait = std::move(state);
        promise.chain->leaf = h;
    }
    void await_resume() const noexcept {}
};
} // namespace detail

template <class A>
decltype(auto) Task::promise_type::await_transform(A&& awaitable) {
    using T = std::remove_cvref_t<A>;
    const TaskScheduler& s = *chain->scheduler;
    if constexpr (std::is_same_v<T, NextFrame>) {
        return detail::WaitAwaiter{{WaitKind::NextFrame, detail::currentFrame(s), 0, {}}};
    } else if constexpr (std::is_same_v<T, EndOfFrame>) {
        return detail::WaitAwaiter{{WaitKind::EndOfFrame, detail::currentEndOfFramePass(s), 0, {}}};
    } else if constexpr (std::is_same_v<T, FixedUpdateStep>) {
        return detail::WaitAwaiter{{WaitKind::FixedStep, detail::currentFrame(s), 0, {}}};
    } else if constexpr (std::is_same_v<T, WaitSeconds>) {
        return detail::WaitAwaiter{
            {WaitKind::GameTime, detail::currentFrame(s), detail::currentGameTime(s) + awaitable.seconds, {}}};
    } else if constexpr (std::is_same_v<T, WaitUntil>) {
        return detail::WaitAwaiter{{WaitKind::Until, detail::currentFrame(s), 0, std::forward<A>(awaitable).predicate}};
    } else if constexpr (std::is_same_v<T, Task>) {
        return NestedAwaiter{awaitable.handle_};
    } else if constexpr (std::is_same_v<T, TaskRef>) {
        return detail::WaitAwaiter{
            {WaitKind::Until, detail::currentFrame(s), 0, [ref = awaitable] { return ref.isDone(); }}};
    } else if constexpr (Pollable<T>) {
        return detail::WaitAwaiter{{WaitKind::Until, detail::currentFrame(s), 0,
                                    [&awaitable] { return static_cast<bool>(awaitable.isDone()); }}};
    } else if constexpr (requires { typename T::element_type; } && Pollable<typename T::element_type>) {
        return detail::WaitAwaiter{{WaitKind::Until, detail::currentFrame(s), 0,
                                    [ptr = awaitable] { return !ptr || static_cast<bool>(ptr->isDone()); }}};
    } else {
        static_assert(sizeof(T) == 0, "this value cannot be awaited by an engine task");
    }
}

} // namespace engine
