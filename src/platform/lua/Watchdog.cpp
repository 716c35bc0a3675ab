#include "platform/lua/Watchdog.h"

#include <lua.hpp>
#include <luajit.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/lua/Runtime.h"

namespace lua {

namespace {
// Instructions between two looks at the flag: cheap next to what they run, soon enough after it.
constexpr int kHookInstructions = 200;
}

std::shared_ptr<Watchdog> Watchdog::install(engine::Engine& engine, double limitSeconds) {
    if (!(limitSeconds > 0 && limitSeconds <= longestLimit)) {
        throw std::invalid_argument("a watchdog needs a limit above 0 and at most 3600 seconds");
    }
    if (engine.services().find<Watchdog>()) throw std::logic_error("the engine has a watchdog already");
    auto dog = std::make_shared<Watchdog>(Key{}, engine, limitSeconds);
    engine.services().add(dog);
    return dog;
}

std::shared_ptr<Watchdog> Watchdog::of(const engine::Engine& engine) {
    return engine.services().share<Watchdog>();
}

Watchdog::Watchdog(Key, engine::Engine& engine, double limitSeconds) : engine_(engine), limit_(limitSeconds) {
    beginHook_ = engine.addFrameHook(engine::FrameStage::Start, [this] { frameBegins(); });
    endHook_ = engine.addFrameHook(engine::FrameStage::EndOfFrame, [this] { frameEnds(); });
    thread_ = std::thread([this] { look(); });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopping_.notify_all();
    thread_.join();
    engine_.removeFrameHook(beginHook_);
    engine_.removeFrameHook(endHook_);
}

void Watchdog::watch(lua_State* L) const {
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(L, &Watchdog::hook, LUA_MASKCOUNT, kHookInstructions);
}

// ---- the frames, on the main thread ----

void Watchdog::frameBegins() {
    overdue_.store(false);
    frameStart_.store(Clock::now().time_since_epoch().count());
}

void Watchdog::frameEnds() {
    frameStart_.store(0);
    overdue_.store(false);
}

// ---- the watching thread ----

void Watchdog::look() {
    const auto pause = std::chrono::duration_cast<Clock::duration>(limit_ / 10);
    std::unique_lock lock(mutex_);
    while (!stopping_.wait_for(lock, pause, [this] { return stop_; })) {
        const Clock::rep began = frameStart_.load();
        if (began == 0) continue;
        if (Clock::now() - Clock::time_point(Clock::duration(began)) > limit_) overdue_.store(true);
    }
}

// ---- in the script ----

void Watchdog::hook(lua_State* L, lua_Debug*) {
    const Runtime* runtime = Runtime::find(L);
    const Watchdog* dog = runtime ? runtime->watchdog : nullptr;
    if (!dog) return;
    if (!dog->frameOverdue()) {
        if (lua_gethookcount(L) != kHookInstructions) lua_sethook(L, &Watchdog::hook, LUA_MASKCOUNT, kHookInstructions);
        return;
    }
    // From now on every instruction raises: a loop that catches the error gets no further than the
    // instruction after its pcall, and the frame's Lua unwinds to the framework.
    if (lua_gethookcount(L) != 1) lua_sethook(L, &Watchdog::hook, LUA_MASKCOUNT, 1);
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", dog->limitSeconds());
    // In a hook the running function is level 0: the place is the loop's, not its caller's.
    luaL_where(L, 0);
    lua_pushfstring(L, "%s%s s; the script was stopped", MessageStart, limit);
    lua_concat(L, 2);
    lua_error(L);
}

} // namespace lua
