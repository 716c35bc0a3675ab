/*
 * Moves control between nested tasks and manages coroutine frames. Awaiting a task makes it the
 * chain's leaf, and its end makes the parent the leaf again, so the engine resumes the innermost
 * task.
 */
#include "platform/engine/Task.h"

#include "platform/engine/TaskScheduler.h"

namespace engine {

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        // The old frame is destroyed before the new handle is taken, as each Task owns one frame.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle self) noexcept {
    auto& promise = self.promise();
    if (promise.parent) {
        // The awaiting task goes on at once, in the same frame.
        promise.chain->leaf = promise.parent;
        return promise.parent;
    }
    // A root task has no parent, so control returns to whoever resumed it.
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& childPromise = child.promise();
    // The chain must be set before the child runs, because its own awaits read the scheduler
    // through it.
    childPromise.chain = parent.promise().chain;
    childPromise.parent = parent;
    childPromise.chain->leaf = child;
    return child;
}

void Task::NestedAwaiter::await_resume() const {
    if (child && child.promise().error) {
        std::rethrow_exception(child.promise().error);
    }
}

namespace detail {
std::uint64_t currentFrame(const TaskScheduler& s) { return s.frame(); }
std::uint64_t currentEndOfFramePass(const TaskScheduler& s) { return s.endOfFramePass(); }
double currentGameTime(const TaskScheduler& s) { return s.gameTime(); }
} // namespace detail

} // namespace engine
