#include "testkit/TestCase.h"

#include <lua.hpp>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/Binder.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/StackGuard.h"
#include "startup/LuaClient.h"
#include "testkit/KitScript.h"
#include "testkit/ReplayRecorder.h"

namespace testkit {

namespace {

using Kind = Problem::Kind;

// The log lines of one test, and its error lines handed to the driver.
class LogCapture {
public:
    explicit LogCapture(TestDriver& driver)
        : id_(engine::Log::addListener(
              [&driver](engine::LogLevel level, const std::string& message, const std::string& trace) {
                  driver.result().log.push_back(engine::Log::prefix(level) + message);
                  if (level == engine::LogLevel::Error) driver.noteErrorLine(message, trace);
              })) {}
    ~LogCapture() { engine::Log::removeListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

private:
    std::size_t id_;
};

// A folder that goes with the scope.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) { std::filesystem::create_directories(path_); }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The kit in one script state: its table in the registry, called by field name.
class KitInState {
public:
    // Runs the kit's chunk with the driver and keeps the table it returns.
    KitInState(lua::LuaState& state, TestDriver& driver) : L_(state.L()) {
        const lua::StackGuard guard(L_, "the test kit");
        {
            lua::Binder binder(state);
            TestDriver::bind(binder);
        }
        const char* source = KitScript::source();
        if (luaL_loadbuffer(L_, source, std::strlen(source), "=testkit") != 0) throw lua::Error(lua_tostring(L_, -1));
        lua::push(L_, &driver);
        state.pcall(1, 1);
        ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    }
    lua_State* L() const { return L_; }

    // kit[name](args...) with one result.
    template <class R, class... A>
    R call(const char* name, const A&... args) {
        const lua::StackGuard guard(L_, name);
        lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
        lua_getfield(L_, -1, name);
        lua_remove(L_, -2);
        (lua::push(L_, args), ...);
        lua::LuaState::pcallOn(L_, static_cast<int>(sizeof...(A)), 1);
        R result = lua::check<R>(L_, -1);
        lua_pop(L_, 1);
        return result;
    }

private:
    lua_State* L_;
    int ref_ = LUA_NOREF;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TestOutcome TestCase::run(const GameSetup& base, const TestPlace& place, std::size_t index, const Chooser& chosen,
                          long maxFrames, const std::string& scratchDir) {
    const auto start = std::chrono::steady_clock::now();
    TestOutcome outcome;
    TestDriver driver(place);
    driver.result().file = lua::LuaState::sourcePath(place.file);
    const ScratchFolder scratch(scratchDir + "/" + std::to_string(index));
    std::optional<KitInState> kit;
    bool loaded = false;      // the test file ran
    bool ready = false;       // the chosen test's beforeMain functions ran without a failure
    bool bodyStarted = false;
    bool restarted = false;   // the game made a new script state while the body ran: the test's is gone

    GameSetup setup = base;
    setup.persistentDir = scratch.path() + "/persistent";
    setup.beforeMain = [&](lua::LuaState& state) {
        if (kit && bodyStarted) {
            restarted = true;
            return;
        }
        // A restart before the body (a game that restarts after its first resource copy) loads the
        // test again in the state that reaches Main.
        // Every test draws the same random numbers, whatever the game seeds them with.
        ReplayRecorder::seedScripts(state, kSeed);
        kit.emplace(state, driver);
        loaded = ready = false;
        try {
            state.doFile(place.file);
        } catch (const std::exception& e) {
            driver.result().problems.push_back({Kind::Error, "", e.what(), ""});
            return;
        }
        loaded = true;
        outcome.names = kit->call<std::vector<std::string>>("testNames");
        if (index >= outcome.names.size() || !chosen(outcome.names[index])) return;
        driver.result().name = outcome.names[index];
        ready = kit->call<bool>("choose", outcome.names[index]);
    };

    const LogCapture log(driver);
    {
        GameSession session(setup);
        driver.attach(session);
        // The start-up, up to the frame whose start calls the game's Main.
        while (!session.scriptsStarted() && session.frames() < kStartFrames && driver.result().passed() && !restarted) {
            session.frame();
            if (kit && (!loaded || driver.result().name.empty() || !ready)) break;
        }
        const bool chosenHere = !driver.result().name.empty();
        if (!loaded && driver.result().passed() && !kit) {
            driver.result().problems.push_back({Kind::Timeout, "", "the game's scripts did not start within " +
                                                                       std::to_string(kStartFrames) + " frames", ""});
        }
        if (loaded && chosenHere && ready && driver.result().passed() && !session.scriptsStarted()) {
            driver.result().problems.push_back(
                {Kind::Timeout, "", "the game's Main was not called within " + std::to_string(kStartFrames) + " frames",
                 ""});
        }
        if (loaded && chosenHere && ready && session.scriptsStarted()) {
            const long bodyStart = session.frames();
            bodyStarted = true;
            for (long frames = kit->call<long>("resume"); frames > 0; frames = kit->call<long>("resume")) {
                for (long i = 0; i < frames && !restarted; ++i) session.frame();
                if (restarted) {
                    driver.result().problems.push_back(
                        {Kind::Error, "", "the game restarted its scripts (a new script state) during the test, whose "
                                          "state went with the old one",
                         ""});
                    break;
                }
                if (session.frames() - bodyStart > maxFrames) {
                    driver.result().problems.push_back(
                        {Kind::Timeout, "",
                         "the test ran longer than " + std::to_string(maxFrames) + " frames (--max-frames)", ""});
                    break;
                }
            }
        }
        driver.result().frames = session.frames();
    }
    if (!loaded || !driver.result().name.empty()) {
        driver.result().seconds = secondsSince(start);
        outcome.result = driver.result();
    }
    return outcome;
}

} // namespace testkit
