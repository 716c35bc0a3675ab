#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Task.h"
#include "platform/engine/TaskScheduler.h"

struct lua_State;

namespace engine {
class Engine;
}

namespace lua {

// The coroutines of one state that wait on coroutine.step or coroutine.wait, resumed by one task
// of the runner. A wait costs a slot in a list, not a task of its own: a waiting coroutine is
// anchored in a Lua table and noted with its wait; once per frame, where the engine resumes its
// tasks after the per-frame handlers, the task resumes every coroutine whose wait is over, in the
// order they began to wait. The timing is the engine's own: a frame wait ends on the next frame,
// a wait of game time on the first later frame at which that much game time has passed.
//
// bootstrap.lua's coroutine helpers reach it through the private table it is given (fields
// `step`, `wait` and `stop`); a coroutine that waits for another one, or a wait before a runner
// exists, goes through the wait functions (ScriptWaits).
class CoroutineWaitQueue {
public:
    explicit CoroutineWaitQueue(lua_State* L);
    ~CoroutineWaitQueue();
    CoroutineWaitQueue(const CoroutineWaitQueue&) = delete;
    CoroutineWaitQueue& operator=(const CoroutineWaitQueue&) = delete;

    // A queue for the state `L`: fills the private table that the state's bootstrap script waits
    // through (Runtime::frameWaitsRef).
    static std::shared_ptr<CoroutineWaitQueue> create(lua_State* L);
    // Runs the queue on `runner` from now on (the previous runner's task, if any, is stopped;
    // waiting coroutines stay queued).
    void runOn(engine::ScriptComponent& runner);
    // The state is closing: nothing is resumed any more, and Lua is not touched again.
    void detach();

private:
    enum class Kind : std::uint8_t { NextFrame, GameTime };
    struct Entry {
        lua_State* thread;
        double until;         // game time, for GameTime
        std::uint64_t stamp;  // the frame in which the wait began
        int slot;             // the anchor table's slot holding the thread
        std::uint32_t frames; // frames still to wait, for NextFrame
        Kind kind;
        bool stopped;
    };

    // The Lua side: called by the waiting coroutine itself, step(frames) and wait(seconds) yield
    // it; they answer the private table itself when the wait is not one for the queue (the main
    // thread, an argument of another type), which the wait functions then take.
    static int step(lua_State* L);
    static int wait(lua_State* L);
    static int stop(lua_State* L);
    static int notHandled(lua_State* L);
    static int enqueue(lua_State* L, Kind kind, double seconds, std::uint32_t frames);

    static engine::Task drive(std::weak_ptr<CoroutineWaitQueue> queue);
    // Resumes every coroutine whose wait is over, in queue order.
    void resumeDue();
    void resume(const Entry& entry, engine::Engine& engine);
    int takeSlot();
    void releaseSlot(int slot);

    lua_State* L_;
    std::weak_ptr<CoroutineWaitQueue> self_;
    engine::Ref<engine::ScriptComponent> runner_;
    engine::TaskRef task_;
    const engine::TaskScheduler* tasks_ = nullptr;  // the runner's engine's, while the runner lives
    int anchorRef_;
    std::vector<Entry> entries_;  // waits in the order they began
    std::vector<Entry> walking_;  // the waits a frame pass goes through
    std::vector<Entry> kept_;     // those of them still waiting
    std::vector<int> freeSlots_;
    int slots_ = 0;
    // The coroutine being resumed and its slot, until it waits again.
    lua_State* resumingThread_ = nullptr;
    int resumingSlot_ = 0;
};

} // namespace lua
