/*
 * Turns the client's requests into stops, steps and answers for the attached Lua states. A request
 * reaches handle() by two ways: from the server's pump while the scripts run, or from the loop in
 * stop(), which runs inside a Lua hook or raise and does not return until the client resumes or
 * goes. The line hook and the requests talk through shared flags: requests set pause_, step_,
 * resume_ and over_, and the hook acts on them. stopped_ is set only during a stop and decides
 * which requests can be answered.
 */
#include "platform/debugger/DebugSession.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

#include "platform/debugger/DapChannel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/BootstrapScript.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/Runtime.h"

namespace debugger {

using nlohmann::json;

namespace {

// The address names the registry slot that leads a state's hook to its session.
const char sessionKey = 0;

// The only thread DAP sees: the scripts run on the main thread, coroutines included.
constexpr int kThreadId = 1;

// Chunks of no script file: the runtime's own ("=core", its bootstrap) and evaluated text.
bool isScript(const char* source) {
    return source && source[0] == '@' && std::strcmp(source, lua::BootstrapScript::bootstrapChunk) != 0;
}

std::string placeOf(lua_State* L, int level) {
    lua_Debug ar;
    if (!lua_getstack(L, level, &ar) || !lua_getinfo(L, "Sl", &ar)) return "?";
    return Breakpoints::scriptOfChunk(ar.source) + ":" + std::to_string(ar.currentline);
}

// A missing key, a value of another type and a container that is no object all give the empty
// string, so callers need one test for all of them.
std::string textOf(const json& value, const char* key) {
    const auto it = value.find(key);
    return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only JSON integers count: 3 is taken, while 3.0 and "3" give the fallback.
int numberOf(const json& value, const char* key, int fallback) {
    const auto it = value.find(key);
    return it != value.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

} // namespace

DebugSession::DebugSession(engine::Engine& engine, DapChannel& channel, const std::string& scriptFolder)
    : engine_(engine), channel_(channel), breakpoints_(scriptFolder), inspector_(breakpoints_) {}

// Each detach() erases its entry, which ends the loop. The states must still be alive here,
// because detach() calls into them.
DebugSession::~DebugSession() {
    while (!states_.empty()) detach(*states_.back().state);
}

// ---- states ----

void DebugSession::attach(lua::LuaState& state) {
    // A second attach would register a second raise watch, and every error would be reported
    // twice.
    if (std::any_of(states_.begin(), states_.end(), [&](const Attached& a) { return a.state == &state; })) return;
    lua_State* L = state.L();
    // The registry is shared by all coroutines of a state, so sessionOf() finds the session from
    // whichever thread the hook runs on.
    lua_pushlightuserdata(L, const_cast<char*>(&sessionKey));
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // Compiled code calls no hooks: what is compiled goes, and nothing more is compiled.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    // LuaJIT keeps one hook for the whole state, so this call covers its coroutines too.
    lua_sethook(L, &DebugSession::lineHook, LUA_MASKLINE, 0);
    const std::size_t watch = state.runtime().watchRaises([this](lua_State* T, int level) { onRaise(T, level); });
    states_.push_back({&state, watch});
}

void DebugSession::detach(lua::LuaState& state) {
    const auto it = std::find_if(states_.begin(), states_.end(), [&](const Attached& a) { return a.state == &state; });
    if (it == states_.end()) return;
    // What the inspector holds lives in the states: it lets go while they are whole.
    inspector_.reset(nullptr, 0);
    lua_State* L = state.L();
    lua_sethook(L, nullptr, 0, 0);
    lua_pushlightuserdata(L, const_cast<char*>(&sessionKey));
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
    state.runtime().unwatchRaises(it->raiseWatch);
    // Erased last, since the watch's number is read from the entry just above.
    states_.erase(it);
}

// ---- stopping ----

DebugSession* DebugSession::sessionOf(lua_State* L) {
    // With the slot empty lua_touserdata gives null, and lineHook() then does nothing. The pop
    // leaves the script's stack as it was found.
    lua_pushlightuserdata(L, const_cast<char*>(&sessionKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* session = static_cast<DebugSession*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return session;
}

void DebugSession::lineHook(lua_State* L, lua_Debug* ar) {
    if (DebugSession* session = sessionOf(L)) session->onLine(L, ar);
}

// Counts every active level, C functions included: a main chunk that called f, which called g,
// gives 3 inside g.
int DebugSession::depthOf(lua_State* L) {
    lua_Debug ar;
    int depth = 0;
    while (lua_getstack(L, depth, &ar)) ++depth;
    return depth;
}

// With a step begun at depth 3, Over passes the lines of a called function at depth 4 and ends at
// 3 or less; Out ends at 2 or less. Both ignore other coroutines, whose depths can't be compared,
// while In ends on whichever thread runs the next script line.
bool DebugSession::stepEndsHere(lua_State* L) const {
    if (step_ == Step::In) return true;
    if (L != stepThread_) return false;
    const int depth = depthOf(L);
    return step_ == Step::Over ? depth <= stepDepth_ : depth < stepDepth_;
}

// Every line of every script passes here while a client is attached: a line without a
// breakpoint, while no step or pause is asked for, costs one look at a table.
void DebugSession::onLine(lua_State* L, lua_Debug* ar) {
    // Expressions evaluated during a stop can run script functions; without this test their lines
    // could start a stop within the stop.
    if (stopped_ || over_) return;
    const int line = ar->currentline;
    if (!pause_ && step_ == Step::None && !breakpoints_.anyOnLine(line)) return;
    // A line outside the scripts leaves pause_ and step_ set, so the request waits for the next
    // script line.
    if (!lua_getinfo(L, "S", ar) || !isScript(ar->source)) return;
    if (pause_) {
        stop(L, 0, "pause", {});
        return;
    }
    if (step_ != Step::None && stepEndsHere(L)) {
        stop(L, 0, "step", {});
        return;
    }
    // Asked again because a step still under way also leads here. A breakpoint inside a function
    // being stepped over therefore still stops.
    if (!breakpoints_.anyOnLine(line)) return;
    std::vector<int> hit;
    std::string why;
    for (const Breakpoints::Breakpoint& b : breakpoints_.at(ar->source, line)) {
        if (b.condition.empty()) {
            hit.push_back(b.id);
            continue;
        }
        // The condition reads its names through the inspector's thread and level, so these must
        // point at the running line first. The reset after it lets go again before the script goes
        // on.
        inspector_.reset(L, 0);
        std::string error;
        if (inspector_.holds(L, b.condition, error)) hit.push_back(b.id);
        // holds() answers true for a condition that fails to compile or run, so the scripts stop
        // there and the client is told why.
        if (!error.empty()) why = "the condition " + b.condition + " failed: " + error;
        inspector_.reset(nullptr, 0);
    }
    if (hit.empty()) return;
    if (!why.empty()) say(why);
    stop(L, 0, "breakpoint", {}, hit);
}

void DebugSession::onRaise(lua_State* L, int level) {
    if (!stopOnErrors_ || stopped_ || over_) return;
    // The type is tested first because lua_tostring would turn a number into a string in place and
    // so change the error object the script receives.
    const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
    stop(L, level, "exception", message ? message : "error object is not a string");
}

void DebugSession::stop(lua_State* L, int level, const std::string& reason, const std::string& text,
                        const std::vector<int>& breakpoints) {
    // A stop for one reason uses up the others: a breakpoint met during a step ends that step, and
    // a waiting pause is not carried over to the next line.
    step_ = Step::None;
    pause_ = false;
    stopped_ = L;
    stoppedLevel_ = level;
    resume_ = false;
    inspector_.reset(L, level);
    engine::Log::info("debugger: stopped at " + placeOf(L, level) + " (" + reason + ")");
    json body = {{"reason", reason}, {"threadId", kThreadId}, {"allThreadsStopped", true}};
    if (!text.empty()) {
        body["description"] = reason == "exception" ? "a script error" : reason;
        body["text"] = text;
    }
    if (!breakpoints.empty()) body["hitBreakpointIds"] = breakpoints;
    event("stopped", body);
    // While stopped, no wall-clock time passes for the game: its deadlines wait with it.
    engine_.time().holdRealTime();
    // Each round waits at most kHeldPump, answers what has arrived and runs the held hooks. It
    // ends when a request sets resume_ or the connection is lost.
    while (!resume_ && channel_.open()) {
        channel_.wait(kHeldPump);
        if (!channel_.receive()) break;
        // Once a request resumes the scripts, later messages stay in the channel for the server's
        // pump, which answers them as requests to running scripts.
        while (!resume_) {
            auto message = channel_.next();
            if (!message) break;
            handle(*message);
        }
        engine_.runHeldHooks();
    }
    engine_.time().releaseRealTime();
    // The references handed to the client belong to this stop and its frames, so they are released
    // before the script moves on.
    inspector_.reset(nullptr, 0);
    stopped_ = nullptr;
    // The session can't be destroyed here, inside its own hook. over_ silences the hook and lets
    // the server's next pump end the session.
    if (!channel_.open()) over_ = true;
}

// ---- requests ----

void DebugSession::handle(const json& message) {
    if (textOf(message, "type") != "request") return;
    // This may run beneath a Lua hook, so a JSON exception is answered as a refusal here rather
    // than thrown through Lua's frames.
    try {
        dispatch(message);
    } catch (const json::exception& e) {
        refuse(message, std::string("a malformed request: ") + e.what());
    }
}

void DebugSession::dispatch(const json& message) {
    const std::string command = textOf(message, "command");
    const auto given = message.find("arguments");
    // Absent arguments become an empty object, because value() throws on anything that is not an
    // object.
    const json arguments = given != message.end() && given->is_object() ? *given : json::object();
    if (command == "initialize") return initialize(message);
    // Both do the same, as the game already runs and there is nothing to launch.
    if (command == "attach" || command == "launch") {
        if (const std::string folder = textOf(arguments, "scriptFolder"); !folder.empty())
            breakpoints_.setScriptFolder(folder);
        return respond(message);
    }
    if (command == "configurationDone") return respond(message);
    if (command == "setBreakpoints") return setBreakpoints(message, arguments);
    if (command == "setExceptionBreakpoints") {
        const json filters = arguments.value("filters", json::array());
        // The name must match the filter offered in initialize(). A list without it turns stops on
        // errors off.
        stopOnErrors_ = std::find(filters.begin(), filters.end(), "errors") != filters.end();
        return respond(message, {{"breakpoints", json::array()}});
    }
    if (command == "threads") return respond(message, {{"threads", {{{"id", kThreadId}, {"name", "main"}}}}});
    if (command == "pause") {
        // Set during a stop, the flag would stop the scripts again on the first line after they
        // resume.
        if (!stopped_) pause_ = true;
        return respond(message);
    }
    if (command == "continue") return resume(message, Step::None);
    if (command == "next") return resume(message, Step::Over);
    if (command == "stepIn") return resume(message, Step::In);
    if (command == "stepOut") return resume(message, Step::Out);
    if (command == "evaluate") return evaluate(message, arguments);
    if (command == "disconnect" || command == "terminate") {
        // Answered before the flags end the session. resume_ frees a stop in progress, while over_
        // is what the pump looks at when the scripts run.
        respond(message);
        over_ = true;
        resume_ = true;
        return;
    }
    // Frames and variables exist only during a stop. evaluate is handled above this test because
    // it can also work on globals alone.
    if (!stopped_ && (command == "stackTrace" || command == "scopes" || command == "variables")) {
        return refuse(message, "the scripts are running: pause them first");
    }
    if (command == "stackTrace") {
        return respond(message,
                       inspector_.stackFrames(numberOf(arguments, "startFrame", 0), numberOf(arguments, "levels", 0)));
    }
    if (command == "scopes") {
        if (auto body = inspector_.scopes(numberOf(arguments, "frameId", -1))) return respond(message, *body);
        return refuse(message, "no such frame");
    }
    if (command == "variables") {
        if (auto body = inspector_.variables(numberOf(arguments, "variablesReference", -1)))
            return respond(message, *body);
        return refuse(message, "no such variables");
    }
    refuse(message, "the request " + command + " is not supported");
}

void DebugSession::initialize(const json& request) {
    respond(request,
            {{"supportsConfigurationDoneRequest", true},
             {"supportsConditionalBreakpoints", true},
             {"supportsEvaluateForHovers", true},
             {"supportsTerminateRequest", true},
             {"exceptionBreakpointFilters", {{{"filter", "errors"}, {"label", "Script errors"}, {"default", true}}}}});
    // Sent after the response, this tells the client that it may now send its breakpoints and
    // finish with configurationDone.
    event("initialized");
}

void DebugSession::setBreakpoints(const json& request, const json& arguments) {
    const auto source = arguments.find("source");
    const std::string path = source != arguments.end() ? textOf(*source, "path") : std::string();
    if (path.empty()) return refuse(request, "setBreakpoints needs source.path");
    std::vector<Breakpoints::Request> lines;
    for (const json& b : arguments.value("breakpoints", json::array())) {
        if (!b.is_object()) continue;
        lines.push_back({numberOf(b, "line", 0), textOf(b, "condition")});
    }
    json placed = json::array();
    for (const Breakpoints::Breakpoint& b : breakpoints_.set(path, lines)) {
        placed.push_back({{"id", b.id}, {"verified", true}, {"line", b.line}});
    }
    respond(request, {{"breakpoints", placed}});
}

void DebugSession::resume(const json& request, Step step) {
    // Continue is harmless when nothing is stopped and is granted; a step needs a stopped frame to
    // measure from.
    if (!stopped_) {
        if (step == Step::None) return respond(request, {{"allThreadsContinued", true}});
        return refuse(request, "the scripts are running: pause them first");
    }
    step_ = step;
    // For an error raised at level 1 with 4 levels on the stack, the depth below becomes 3: what
    // depthOf() gives when a line of that same function runs.
    stepThread_ = stopped_;
    // Depth counted as a line hook counts it: from the stopped frame.
    stepDepth_ = depthOf(stopped_) - stoppedLevel_;
    resume_ = true;
    respond(request, {{"allThreadsContinued", true}});
}

void DebugSession::evaluate(const json& request, const json& arguments) {
    const std::string expression = textOf(arguments, "expression");
    lua_State* L = stopped_;
    int frameId = numberOf(arguments, "frameId", 0);
    // While stopped, a request without frameId keeps 0, which evaluate() in the inspector takes as
    // globals only.
    if (!L) {
        // Running: only the globals of the newest state.
        if (states_.empty()) return refuse(request, "no scripts run");
        L = states_.back().state->L();
        frameId = 0;
    }
    std::string error;
    json body = inspector_.evaluate(L, expression, frameId, error);
    if (!error.empty()) return refuse(request, error);
    respond(request, body);
}

// Responses, refusals and events draw on the one counter seq_, so everything sent is numbered in
// order. request_seq is what ties an answer to its request.
void DebugSession::respond(const json& request, json body) {
    channel_.send({{"seq", seq_++},
                   {"type", "response"},
                   {"request_seq", numberOf(request, "seq", 0)},
                   {"success", true},
                   {"command", textOf(request, "command")},
                   {"body", std::move(body)}});
}

void DebugSession::refuse(const json& request, const std::string& message) {
    channel_.send({{"seq", seq_++},
                   {"type", "response"},
                   {"request_seq", numberOf(request, "seq", 0)},
                   {"success", false},
                   {"command", textOf(request, "command")},
                   {"message", message}});
}

void DebugSession::event(const std::string& name, json body) {
    channel_.send({{"seq", seq_++}, {"type", "event"}, {"event", name}, {"body", std::move(body)}});
}

void DebugSession::say(const std::string& text) { event("output", {{"category", "console"}, {"output", text + "\n"}}); }

} // namespace debugger
