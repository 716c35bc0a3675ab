#include "platform/lua/CoroutineWaitQueue.h"

#include <lua.hpp>

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/CallTrace.h"
#include "platform/lua/ErrorReport.h"
#include "platform/lua/Runtime.h"

namespace lua {

namespace {
const char* const RunnerGone = "the component that runs script coroutines is gone";

CoroutineWaitQueue& queueOf(lua_State* L) {
    return *static_cast<CoroutineWaitQueue*>(lua_touserdata(L, lua_upvalueindex(1)));
}
} // namespace

CoroutineWaitQueue::CoroutineWaitQueue(lua_State* L) : L_(L) {
    lua_newtable(L);
    anchorRef_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

CoroutineWaitQueue::~CoroutineWaitQueue() {
    if (engine::ScriptComponent* runner = runner_.get()) runner->stopTask(task_);
}

std::shared_ptr<CoroutineWaitQueue> CoroutineWaitQueue::create(lua_State* L) {
    auto queue = std::make_shared<CoroutineWaitQueue>(L);
    queue->self_ = queue;
    lua_rawgeti(L, LUA_REGISTRYINDEX, Runtime::of(L).frameWaitsRef);
    const struct {
        const char* name;
        lua_CFunction function;
    } functions[] = {
        {"step", &CoroutineWaitQueue::step}, {"wait", &CoroutineWaitQueue::wait}, {"stop", &CoroutineWaitQueue::stop}};
    for (const auto& f : functions) {
        lua_pushlightuserdata(L, queue.get());
        lua_rawgeti(L, LUA_REGISTRYINDEX, queue->anchorRef_);
        lua_pushvalue(L, -3);  // what the Lua side is answered when the wait is not for the queue
        lua_pushcclosure(L, f.function, 3);
        lua_setfield(L, -2, f.name);
    }
    lua_pop(L, 1);
    return queue;
}

void CoroutineWaitQueue::runOn(engine::ScriptComponent& runner) {
    if (engine::ScriptComponent* previous = runner_.get()) previous->stopTask(task_);
    runner_ = engine::Ref<engine::ScriptComponent>(&runner);
    tasks_ = &runner.gameObject()->engine().tasks();
    task_ = runner.startTask(drive(self_));
}

void CoroutineWaitQueue::detach() {
    L_ = nullptr;
    entries_.clear();
    if (engine::ScriptComponent* runner = runner_.get()) runner->stopTask(task_);
}

// ---- the Lua side ----

// coroutine.step's frame count as its loop counts it (`for _ = 1, frames or 1`): nil is one frame,
// a fraction is cut off, fewer than one is none. Returns false for anything else but a number.
bool frameCount(lua_State* L, std::uint32_t* frames) {
    if (lua_isnoneornil(L, 1)) {
        *frames = 1;
        return true;
    }
    if (lua_type(L, 1) != LUA_TNUMBER) return false;
    const double n = std::floor(lua_tonumber(L, 1));
    *frames = n >= 1 ? (n < 4294967295.0 ? static_cast<std::uint32_t>(n) : 4294967295u) : 0;
    return true;
}

int CoroutineWaitQueue::step(lua_State* L) {
    std::uint32_t frames = 0;
    if (!frameCount(L, &frames)) return notHandled(L);
    if (frames == 0) return 0;
    return enqueue(L, Kind::NextFrame, 0, frames);
}

int CoroutineWaitQueue::wait(lua_State* L) {
    if (lua_type(L, 1) != LUA_TNUMBER) return notHandled(L);
    return enqueue(L, Kind::GameTime, lua_tonumber(L, 1), 1);
}

int CoroutineWaitQueue::notHandled(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(3));
    return 1;
}

int CoroutineWaitQueue::enqueue(lua_State* L, Kind kind, double seconds, std::uint32_t frames) {
    CoroutineWaitQueue& queue = queueOf(L);
    if (!queue.runner_ || !queue.L_) return luaL_error(L, RunnerGone);
    int slot = 0;
    if (L == queue.resumingThread_) {
        // The coroutine being resumed waits again: the slot that holds it holds it on.
        slot = queue.resumingSlot_;
        queue.resumingThread_ = nullptr;
    } else {
        // The main thread cannot wait; the wait functions say so in their own words.
        if (lua_pushthread(L)) {
            lua_pop(L, 1);
            return notHandled(L);
        }
        slot = queue.takeSlot();
        lua_rawseti(L, lua_upvalueindex(2), slot);
    }
    const engine::TaskScheduler& tasks = *queue.tasks_;
    const double until = kind == Kind::GameTime ? tasks.gameTime() + seconds : 0;
    queue.entries_.push_back(Entry{L, until, tasks.frame(), slot, frames, kind, false});
    return lua_yield(L, 0);
}

int CoroutineWaitQueue::stop(lua_State* L) {
    CoroutineWaitQueue& queue = queueOf(L);
    lua_State* co = lua_tothread(L, 1);
    if (!co || !queue.L_) return 0;
    // Every wait in progress sits in exactly one list: the queue, or, during a frame pass, the
    // part of the walked list not reached yet, or the list of those kept.
    for (std::vector<Entry>* list : {&queue.entries_, &queue.walking_, &queue.kept_}) {
        for (Entry& entry : *list) {
            if (entry.thread != co || entry.stopped) continue;
            entry.stopped = true;
            queue.releaseSlot(entry.slot);
        }
    }
    return 0;
}

// ---- the frame pass ----

engine::Task CoroutineWaitQueue::drive(std::weak_ptr<CoroutineWaitQueue> queue) {
    for (;;) {
        co_await engine::NextFrame{};
        const std::shared_ptr<CoroutineWaitQueue> q = queue.lock();
        if (!q || !q->L_) co_return;
        q->resumeDue();
    }
}

void CoroutineWaitQueue::resumeDue() {
    engine::ScriptComponent* runner = runner_.get();
    if (!runner || !runner->gameObject() || entries_.empty()) return;
    engine::Engine& engine = runner->gameObject()->engine();
    const std::uint64_t frame = engine.tasks().frame();
    const double now = engine.tasks().gameTime();
    // Waits that begin during the pass go to a fresh list: they began in this frame, so they are
    // not over in it.
    walking_.swap(entries_);
    kept_.clear();
    for (std::size_t i = 0; i < walking_.size(); ++i) {
        const Entry entry = walking_[i];
        if (entry.stopped) continue;
        walking_[i].stopped = true;  // reached: from here on it is kept or resumed
        const bool due = entry.stamp < frame && (entry.kind == Kind::NextFrame || now + 1e-9 >= entry.until);
        if (!due) {
            kept_.push_back(entry);
            continue;
        }
        if (entry.frames > 1) {
            // One frame of several is over: the coroutine waits on as if it had gone on and
            // waited again, behind those that waited before it.
            Entry next = entry;
            --next.frames;
            next.stamp = frame;
            entries_.push_back(next);
            continue;
        }
        resume(entry, engine);
        if (!L_) {  // the state was closed by the coroutine
            walking_.clear();
            return;
        }
    }
    walking_.clear();
    // Those still waiting go first: they began to wait before every wait that began in the pass.
    if (!kept_.empty()) {
        kept_.insert(kept_.end(), entries_.begin(), entries_.end());
        entries_.swap(kept_);
        kept_.clear();
    }
}

void CoroutineWaitQueue::resume(const Entry& entry, engine::Engine& engine) {
    lua_State* co = entry.thread;
    resumingThread_ = co;
    resumingSlot_ = entry.slot;
    bool failed = false;
    std::string error;
    std::string traceback;
    if (lua_status(co) == LUA_YIELD) {
        const int status = [&] {
            const CallTrace trace(engine.trace(), co);
            return lua_resume(co, 0);
        }();
        if (status != 0 && status != LUA_YIELD) {
            failed = true;
            if (Runtime* runtime = Runtime::find(co); runtime && runtime->raisesWatched()) runtime->raised(co, 0);
            error = ErrorReport::messageOf(co, -1);
            traceback = ErrorReport::tracebackOf(L_, co);
        }
        if (!L_) return;
        // Waiting again in the queue it yielded nothing; otherwise what it yielded or returned goes.
        if (resumingThread_ == co || status != LUA_YIELD) lua_settop(co, 0);
    }
    // Not waiting again: the slot lets the coroutine go.
    if (resumingThread_ == co) releaseSlot(entry.slot);
    resumingThread_ = nullptr;
    if (failed) engine.reportError("coroutine: " + error, traceback);
}

int CoroutineWaitQueue::takeSlot() {
    if (freeSlots_.empty()) return ++slots_;
    const int slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
}

void CoroutineWaitQueue::releaseSlot(int slot) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, anchorRef_);
    lua_pushnil(L_);
    lua_rawseti(L_, -2, slot);
    lua_pop(L_, 1);
    freeSlots_.push_back(slot);
}

} // namespace lua
