#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/debugger/Breakpoints.h"
#include "platform/debugger/StackReader.h"

struct lua_State;
struct lua_Debug;

namespace engine {
class Engine;
}
namespace lua {
class LuaState;
}

namespace debugger {

class DapChannel;

// One client's session of the Debug Adapter Protocol: its breakpoints (with conditions), pause,
// steps in, over and out, errors stopping where they are raised, and, while the scripts are
// stopped, the stack, the variables and expressions (StackReader).
//
// While the session lasts, each Lua state of the engine has a line hook (and runs without LuaJIT's
// compiler, whose code calls no hooks); without a session a state has neither. A stop happens
// inside the hook (or the raise's message handler): the frame loop stands still there, the
// engine's real time with it (its deadlines do not pass), and the engine's held hooks keep
// transfers and music moving while the client's requests are answered, until it says go on.
class DebugSession {
public:
    // How long a stop waits for the client before the held hooks run again.
    static constexpr std::chrono::milliseconds kHeldPump{20};

    DebugSession(engine::Engine& engine, DapChannel& channel, const std::string& scriptFolder);
    // Lets go of every state.
    ~DebugSession();
    DebugSession(const DebugSession&) = delete;
    DebugSession& operator=(const DebugSession&) = delete;

    void attach(lua::LuaState& state);
    void detach(lua::LuaState& state);
    // A request that came while the scripts run (or, from stop(), while they are stopped).
    void handle(const nlohmann::json& message);
    // The client said goodbye or went: the session does nothing more and can go.
    bool over() const { return over_; }

private:
    enum class Step { None, In, Over, Out };
    struct Attached {
        lua::LuaState* state;
        std::size_t raiseWatch;
    };

    static void lineHook(lua_State* L, lua_Debug* ar);
    static DebugSession* sessionOf(lua_State* L);
    void onLine(lua_State* L, lua_Debug* ar);
    void onRaise(lua_State* L, int level);
    bool stepEndsHere(lua_State* L) const;
    // Stops the scripts on `L` at stack level `level` until the client lets them go on.
    void stop(lua_State* L, int level, const std::string& reason, const std::string& text,
              const std::vector<int>& breakpoints = {});
    static int depthOf(lua_State* L);

    // ---- requests ----
    void dispatch(const nlohmann::json& request);
    void initialize(const nlohmann::json& request);
    void setBreakpoints(const nlohmann::json& request, const nlohmann::json& arguments);
    void resume(const nlohmann::json& request, Step step);
    void evaluate(const nlohmann::json& request, const nlohmann::json& arguments);
    void respond(const nlohmann::json& request, nlohmann::json body = nlohmann::json::object());
    void refuse(const nlohmann::json& request, const std::string& message);
    void event(const std::string& name, nlohmann::json body = nlohmann::json::object());
    void say(const std::string& text);

    engine::Engine& engine_;
    DapChannel& channel_;
    Breakpoints breakpoints_;
    StackReader inspector_;
    std::vector<Attached> states_;
    int seq_ = 1;
    bool stopOnErrors_ = true;
    bool pause_ = false;
    Step step_ = Step::None;
    lua_State* stepThread_ = nullptr;
    int stepDepth_ = 0;
    lua_State* stopped_ = nullptr; // the thread the scripts are stopped on, while they are
    int stoppedLevel_ = 0;
    bool resume_ = false;
    bool over_ = false;
};

} // namespace debugger
