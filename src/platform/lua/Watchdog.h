#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

struct lua_State;
struct lua_Debug;

namespace engine {
class Engine;
}

namespace lua {

// Stops scripts that keep a frame from ending (an endless loop, a wait that never returns): once
// a frame of the engine has run for `limitSeconds` of wall-clock time, the Lua code that runs from
// then on in that frame raises "watchdog: a frame ran longer than … s; the script was stopped",
// again and again until the frame ends, so that a loop that catches errors is stopped too. The
// error reaches the engine as any script error does; the next frame runs normally.
//
// A thread of its own looks at the frames; it only sets a flag that Lua states made while the
// watchdog runs check every few hundred instructions (a count hook). Those states run without
// LuaJIT's compiler: code it compiles never calls hooks, so an endless loop it compiled could not
// be stopped. It is for test runs (the runner's --watchdog); a game ships without it.
class Watchdog : public std::enable_shared_from_this<Watchdog> {
public:
    struct Key {
    private:
        friend class Watchdog;
        Key() = default;
    };

    static constexpr double longestLimit = 3600;
    static constexpr const char* MessageStart = "watchdog: a frame ran longer than ";

    // Starts the engine's watchdog (it lives as long as the engine). Throws std::invalid_argument
    // for a limit not above 0 or above longestLimit, std::logic_error when one runs already.
    static std::shared_ptr<Watchdog> install(engine::Engine& engine, double limitSeconds);
    // The engine's watchdog, or nullptr when it runs without one.
    static std::shared_ptr<Watchdog> of(const engine::Engine& engine);

    Watchdog(Key, engine::Engine& engine, double limitSeconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    double limitSeconds() const { return limit_.count(); }
    // Makes the state answer the watchdog: the compiler off, the count hook on.
    void watch(lua_State* L) const;
    bool frameOverdue() const { return overdue_.load(); }

private:
    using Clock = std::chrono::steady_clock;

    static void hook(lua_State* L, lua_Debug* debug);
    void frameBegins();
    void frameEnds();
    void look();

    engine::Engine& engine_;
    const std::chrono::duration<double> limit_;
    std::size_t beginHook_ = 0;
    std::size_t endHook_ = 0;
    std::atomic<Clock::rep> frameStart_{0};  // Clock ticks; 0 while no frame runs
    std::atomic<bool> overdue_{false};
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace lua
