#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Task.h"

namespace engine {

// Runs the engine's per-frame tasks. The engine calls the resume phases in frame order; a
// component starts tasks through ScriptComponent::startTask and they end with it.
class TaskScheduler {
public:
    // Gets what a task that failed threw.
    using ErrorHandler = std::function<void(const std::exception&)>;

    explicit TaskScheduler(ErrorHandler onError);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Starts the task at once; it runs up to its first wait before this returns.
    TaskRef start(Task task, ScriptComponent* owner);
    void stop(const TaskRef& ref);
    void stopAll(const ScriptComponent* owner);

    void beginFrame(std::uint64_t frame, double gameTime);
    void setGameTime(double gameTime) { gameTime_ = gameTime; }
    void resumeFixedStep();
    void resumeFrame();
    void resumeEndOfFrame();

    std::size_t runningCount() const;
    std::uint64_t frame() const { return frame_; }
    std::uint64_t endOfFramePass() const { return endOfFramePass_; }
    double gameTime() const { return gameTime_; }

private:
    template <class Ready>
    void resumeWhere(Ready&& ready);
    void resume(TaskChain& chain);
    void settle(TaskChain& chain);
    void destroyFrames(TaskChain& chain);
    void compact();

    ErrorHandler onError_;
    std::vector<std::unique_ptr<TaskChain>> chains_;
    std::uint64_t frame_ = 0;
    std::uint64_t endOfFramePass_ = 0;
    double gameTime_ = 0;
    int passDepth_ = 0;
};

} // namespace engine
