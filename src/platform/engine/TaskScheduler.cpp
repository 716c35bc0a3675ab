/*
 * Drives coroutine chains from start to end: start() runs a task to its first wait, and the resume
 * passes then scan the chains and resume the leaf of each whose recorded wait is over. After a
 * resume, settle() looks whether the root ended or a stop was asked for, and frees the frames.
 * Finished chains stay in the list until the outermost pass compacts it, so that the indexes of
 * running passes hold. beginFrame() has to set frame and time before resumeFrame(), which compares
 * the waits with them.
 */
#include "platform/engine/TaskScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Delegate.h"

namespace engine {

TaskScheduler::TaskScheduler(ErrorHandler onError) : onError_(std::move(onError)) {}

TaskScheduler::~TaskScheduler() {
    for (auto& chain : chains_) {
        if (!chain->finished) {
            destroyFrames(*chain);
        }
    }
}

TaskRef TaskScheduler::start(Task task, ScriptComponent* owner) {
    if (!task.valid()) {
        throw std::invalid_argument("cannot start an empty task");
    }
    auto chain = std::make_unique<TaskChain>();
    chain->scheduler = this;
    chain->owner = owner;
    chain->root = task.release();
    // Set before the first resume, because a co_await in the task reads the scheduler through it.
    chain->root.promise().chain = chain.get();
    chain->leaf = chain->root;
    TaskChain& ref = *chain;
    chains_.push_back(std::move(chain));
    TaskRef result(ref.status, &ref);
    resume(ref);
    return result;
}

void TaskScheduler::resume(TaskChain& chain) {
    chain.running = true;
    chain.leaf.promise().wait = WaitState{};
    chain.leaf.resume();
    chain.running = false;
    settle(chain);
}

// After a resume: a finished root reports its error; a chain stopped while it ran is destroyed now.
void TaskScheduler::settle(TaskChain& chain) {
    if (chain.finished) {
        return;
    }
    if (chain.root.done()) {
        // Taken before the frames go, since the promise that holds it lives in the root frame.
        std::exception_ptr error = chain.root.promise().error;
        chain.status->failed = static_cast<bool>(error);
        destroyFrames(chain);
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const CallbackGone&) {
                // The task was driven by a callback that is gone: it ends, and that is no error.
            } catch (const std::exception& e) {
                onError_(e);
            } catch (...) {
                onError_(std::runtime_error("unknown error in a task"));
            }
        }
        return;
    }
    if (chain.cancelled) {
        destroyFrames(chain);
    }
}

void TaskScheduler::destroyFrames(TaskChain& chain) {
    // Marked first, so that a destructor in the frames that calls stop() finds the task done and
    // does not destroy it twice.
    chain.finished = true;
    chain.status->done = true;
    if (chain.root) {
        // Destroying the root frame destroys the nested tasks it awaits along with it.
        chain.root.destroy();
        chain.root = {};
        chain.leaf = {};
    }
}

void TaskScheduler::stop(const TaskRef& ref) {
    if (ref.isDone() || !ref.chain_) {
        return;
    }
    TaskChain& chain = *ref.chain_;
    chain.cancelled = true;
    // A running coroutine must not be destroyed; settle() does it once the task has suspended or
    // ended.
    if (!chain.running) {
        destroyFrames(chain);
    }
}

void TaskScheduler::stopAll(const ScriptComponent* owner) {
    for (auto& chain : chains_) {
        if (chain->owner == owner && !chain->finished) {
            chain->cancelled = true;
            if (!chain->running) {
                destroyFrames(*chain);
            }
        }
    }
}

void TaskScheduler::beginFrame(std::uint64_t frame, double gameTime) {
    frame_ = frame;
    gameTime_ = gameTime;
}

template <class Ready>
void TaskScheduler::resumeWhere(Ready&& ready) {
    ++passDepth_;
    // Tasks started during the pass are appended; their waits began in this pass and are not ready.
    for (std::size_t i = 0; i < chains_.size(); ++i) {
        // The chain is on the heap, so this reference survives growth of the list during resume().
        TaskChain& chain = *chains_[i];
        if (chain.finished || chain.running || chain.cancelled) {
            continue;
        }
        const WaitState& wait = chain.leaf.promise().wait;
        if (ready(wait)) {
            resume(chain);
        }
    }
    --passDepth_;
    compact();
}

void TaskScheduler::resumeFixedStep() {
    resumeWhere([](const WaitState& w) { return w.kind == WaitKind::FixedStep; });
}

void TaskScheduler::resumeFrame() {
    const std::uint64_t frame = frame_;
    const double now = gameTime_;
    resumeWhere([frame, now](const WaitState& w) {
        switch (w.kind) {
        case WaitKind::None:
        // A wait begun in frame 7 has stamp 7: it fails in frame 7 and passes in frame 8.
        case WaitKind::NextFrame: return w.stamp < frame;
        // The tolerance absorbs rounding: ten steps of 0.1 add up to just under 1.0.
        case WaitKind::GameTime: return w.stamp < frame && now + 1e-9 >= w.until;
        case WaitKind::Until: return w.stamp < frame && (!w.predicate || w.predicate());
        default: return false;
        }
    });
}

void TaskScheduler::resumeEndOfFrame() {
    // Raised before the pass: with the count at 4, a wait stamped 4 resumes in pass 5, and one
    // begun during that pass is stamped 5 and stays for pass 6.
    const std::uint64_t pass = ++endOfFramePass_;
    resumeWhere([pass](const WaitState& w) { return w.kind == WaitKind::EndOfFrame && w.stamp < pass; });
}

void TaskScheduler::compact() {
    if (passDepth_ > 0) {
        return;
    }
    std::erase_if(chains_, [](const std::unique_ptr<TaskChain>& c) { return c->finished; });
}

std::size_t TaskScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(chains_.begin(), chains_.end(), [](const auto& c) { return !c->finished; }));
}

} // namespace engine
