#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lua/LuaError.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/StackGuard.h"
#include "platform/lua/LuaTable.h"
#include "platform/lua/Runtime.h"

#include <lua.hpp>

namespace engine {
class Engine;
class ScriptComponent;
}

namespace lua {

class CoroutineWaitQueue;
class Watchdog;

// Where scripts come from. `read` gives a script's bytes by name ("Main.lua", "net/proto/Login")
// or nothing; `errorText` gives the places looked at, appended to the "cannot open" message.
struct ScriptLoader {
    std::function<std::optional<std::string>(const std::string& name)> read;
    std::function<std::string(const std::string& name)> errorText;
};

// Pushes the text forms of the values on the stack joined by tabs (as print writes them) and
// returns that text; raises a Lua error when a value's tostring gives no string. Lua-side only.
const char* argumentText(lua_State* L, std::size_t* size);

// One Lua state (LuaJIT) with the binding runtime on it. Creating it opens Lua's standard
// libraries, empties package.path and package.cpath (whatever the environment says), and installs
// the runtime's class machinery and its `require` searcher (which turns "." into "/" and reads
// through the script loader). Destroying it closes the state; references
// and callbacks that outlive it count as absent. Main thread only.
class LuaState {
public:
    // A state of `engine`: bound functions reach their engine through it.
    explicit LuaState(engine::Engine& engine);
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* L() const { return L_; }
    Runtime& runtime() const { return *runtime_; }
    engine::Engine& engine() const { return runtime_->engine(); }
    // The LuaState that owns `L` (or a coroutine of it); nullptr when none.
    static LuaState* from(lua_State* L);
    // Whether Lua code of this state is running (it called the C++ code asking): the state must
    // then outlive that call.
    bool inCall() const { return runtime_->inBoundCall(); }

    // ---- libraries ----
    // Runs a native library opener (protected); what it returns is dropped. Throws lua::Error.
    void openLibrary(lua_CFunction opener);
    // Runs an opener and stores its module in the loaded-modules table under `name`, so that
    // `require(name)` returns it.
    void openLibrary(lua_CFunction opener, const std::string& name);
    // Pushes the registry's loaded-modules table ("_LOADED").
    void pushLoaded();
    // _LOADED[name] = the value on top of the stack (popped).
    void setLoaded(const std::string& name);
    // Pushes _LOADED[name].
    void getLoaded(const std::string& name);
    // package.preload[name] = opener: `require(name)` runs it on first use.
    void preload(const std::string& name, lua_CFunction opener);
    // Drops everything on the stack.
    void clearStack();
    int top() const;

    // ---- scripts ----
    void setScriptLoader(ScriptLoader loader);
    const ScriptLoader& scriptLoader() const { return loader_; }
    // Logs "LuaState start", runs the bootstrap script (value classes, beat events, coroutine
    // helpers, IsNull) and remembers its value classes for conversions.
    void start();
    bool started() const { return started_; }
    // Runs the script `name` read through the loader (chunk name "@" + sourcePath(name)). A
    // missing script raises "cannot open {name}: No such file or directory" followed by the
    // loader's error text.
    void doFile(const std::string& name);
    // Where the script `name` ("Main.lua", or a required "tap/Game") sits in the game's source
    // tree ("lua/Main.lua", "lua/tap/Game.lua"): the name its errors and tracebacks show.
    static std::string sourcePath(const std::string& name);
    // Runs Lua source; results dropped. Throws lua::Error with the Lua message.
    void doString(std::string_view source, const std::string& chunkName = "=chunk");
    // Runs Lua source and converts its first result.
    template <class R>
    R eval(std::string_view source, const std::string& chunkName = "=eval");

    // ---- lookups ----
    // The global function with this name ("a.b.f" looks f up in the nested global tables). When
    // there is none: absent, and "Lua function {name} not exists" logged (information) if logMiss.
    LuaFunction getFunction(const std::string& name, bool logMiss = true) const;
    // The global table with this name; "Lua table {name} not exists" logged if logMiss.
    LuaTable getTable(const std::string& name, bool logMiss = true) const;
    // Calls the global function `name` ("a.b.f" as for getFunction) with the arguments, each
    // pushed by its standard conversion, in protected mode; results dropped, stack restored. A
    // miss is logged ("Lua function {name} not exists") and returns false; a Lua error is thrown
    // as lua::Error. No reference is made: this is the cheap way to call by name.
    template <class... A>
    bool call(const std::string& name, const A&... args) {
        return callPushing(name, static_cast<int>(sizeof...(A)),
                           [&args...](lua_State* L) { (lua::push(L, args), ...); });
    }
    // The same with the arguments pushed by `push(L)`, which pushes exactly `argCount` values.
    // Every call by name goes through here, so it reads the top once and restores it only on a
    // failure; where stack checks are on, a slip on either side of the call stops.
    template <class Push>
    bool callPushing(const std::string& name, int argCount, const Push& push) {
        lua_State* L = runtime_->callThread();
        // The message handler sits below the function, to note where an error was raised.
        lua_rawgeti(L, LUA_REGISTRYINDEX, runtime_->errorHandlerRef);
        if (!pushFunction(L, name, true)) {
            lua_pop(L, 1);
            return false;
        }
        const int base = lua_gettop(L) - 2;
        if (!lua_checkstack(L, argCount + LuaFunction::CallHeadroom)) failCall(L, base, "stack overflow");
        try {
            push(L);
        } catch (...) {
            lua_settop(L, base);
            throw;
        }
        if constexpr (StackChecks) {
            if (lua_gettop(L) != base + 2 + argCount) stackSlip(name, lua_gettop(L), base + 2 + argCount);
        }
        if (lua_pcall(L, argCount, 0, base + 1) != 0) failCall(L, base, nullptr);
        lua_pop(L, 1);
        if constexpr (StackChecks) {
            if (lua_gettop(L) != base) stackSlip(name, lua_gettop(L), base);
        }
        return true;
    }
    // Pushes the global function `name`; on a miss pushes nothing, logs when asked, returns false.
    // Inline: every call by name starts here.
    bool pushFunction(lua_State* L, const std::string& name, bool logMiss) const {
        if (pushKeptName(L, name)) {
            lua_rawget(L, LUA_GLOBALSINDEX);
        } else {
            pushDotted(L, name);
        }
        if (lua_type(L, -1) == LUA_TFUNCTION) return true;
        missed(L, name, logMiss);
        return false;
    }
    // Pushes the value of a dotted global name ("a.b.f"), or nil when a part is missing.
    static void pushDotted(lua_State* L, const std::string& name);
    // Pushes `name` when it is kept as a Lua string, else nothing (false); a name without "." is
    // then pushed and kept. The global names called most are kept (a few, by length and last
    // letter): pushing a kept one costs no hashing and no search of Lua's strings.
    bool pushKeptName(lua_State* L, const std::string& name) const {
        const KeptName& kept = keptNames_[keptSlot(name)];
        if (kept.ref != LUA_NOREF && sameText(kept.text, name)) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, kept.ref);
            return true;
        }
        if (name.find('.') != std::string::npos) return false;
        keepName(L, name);
        return true;
    }
    // Calls what lies below `argCount` pushed arguments, protected; leaves `resultCount` results.
    // On a Lua error the function and arguments are popped and lua::Error carries the message.
    void pcall(int argCount, int resultCount) { pcallOn(L_, argCount, resultCount); }
    static void pcallOn(lua_State* L, int argCount, int resultCount);
    // Puts the top back to `base` and throws lua::Error with `message`, or with the Lua error on
    // top of the stack when `message` is null.
    [[noreturn, gnu::cold]] static void failCall(lua_State* L, int base, const char* message);

    // ---- references ----
    // Frees released references: all (max 0) or at most `max` of them.
    std::size_t collectReferences(std::size_t max = 0) { return runtime_->collect(max); }
    // After a scene load: drops delegate-map entries whose references are gone.
    void refreshDelegateMap() { runtime_->refreshFunctionMap(); }

    // ---- script wait functions ----
    // Registers WaitForSeconds, WaitForFixedUpdate, WaitForEndOfFrame, Yield, StopCoroutine and
    // WrapLuaCoroutine as globals; the tasks they start run on `runner`, and so does the queue of
    // coroutines waiting on coroutine.step and coroutine.wait (CoroutineWaitQueue).
    void registerWaitFunctions(engine::ScriptComponent& runner);

private:
    void pushErrorReporting();

    struct KeptName {
        std::string text;
        int ref = LUA_NOREF;
    };
    static constexpr std::size_t KeptNames = 8;
    // Names are short: eight bytes at a time, the last eight overlapping, without a library call.
    static bool sameText(const std::string& a, const std::string& b) {
        const std::size_t n = a.size();
        if (n != b.size()) return false;
        if (n < 8) {
            if (n < 4) return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
            const auto half = [](const char* p) {
                std::uint32_t w;
                std::memcpy(&w, p, 4);
                return w;
            };
            return half(a.data()) == half(b.data()) && half(a.data() + n - 4) == half(b.data() + n - 4);
        }
        const auto word = [](const char* p) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            return w;
        };
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            if (word(a.data() + i) != word(b.data() + i)) return false;
        }
        return word(a.data() + n - 8) == word(b.data() + n - 8);
    }
    static std::size_t keptSlot(const std::string& name) {
        return (name.size() * 31 + (name.empty() ? 0 : static_cast<unsigned char>(name.back()))) % KeptNames;
    }
    // Pushes `name` and keeps it in its slot, in place of the name kept there before.
    void keepName(lua_State* L, const std::string& name) const;
    // Pops the value a lookup found (not a function) and logs the miss when asked.
    [[gnu::cold]] static void missed(lua_State* L, const std::string& name, bool logMiss);
    void clearPackagePaths();
    void installCore();
    void installSearcher();
    // The registry slot of the bootstrap script's private table of frame waits (made on first use).
    int frameWaitsTable();

    lua_State* L_ = nullptr;
    std::shared_ptr<Runtime> runtime_;
    ScriptLoader loader_;
    bool started_ = false;
    mutable std::array<KeptName, KeptNames> keptNames_;
    std::shared_ptr<CoroutineWaitQueue> waitQueue_;  // once wait functions are registered
    std::shared_ptr<Watchdog> watchdog_;             // the engine's, when it has one
};

} // namespace lua

#include "platform/lua/Convert.h"

template <class R>
R lua::LuaState::eval(std::string_view source, const std::string& chunkName) {
    const StackGuard guard(L_, chunkName);
    if (luaL_loadbuffer(L_, source.data(), source.size(), chunkName.c_str()) != 0) {
        std::string message = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "error";
        throw Error(message);
    }
    pcall(0, 1);
    R result = lua::check<R>(L_, -1);
    lua_pop(L_, 1);
    return result;
}
