/*
 * Runs the Lua script host inside a test engine: tests write scripts to the built-in or persistent
 * directory, add the host, drive frames or engine events, and compare Lua globals or captured log
 * lines with what is expected. Creating the host loads Main.lua and calls Main, so scripts and
 * LuaConst settings must be in place before addHost. A restart completes over later frames, so
 * those tests step the engine before they look. Scripts report back through globals such as
 * events, missing or results, which eval turns into text.
 */
#include "startup/LuaClient.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "ScriptHostFixture.h"
#include "platform/engine/FileSystem.h"
#include "native/ExternalInterface.h"
#include "platform/engine/Engine.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaConst.h"
#include "startup/Util.h"

namespace startup {

namespace {

// Scripts that record what reaches them in the global list `events`.
const char* kRecordingMain = R"(
events = {}
local function note(what) events[#events + 1] = what end
function Main() note("Main") end
function OnApplicationForeground() note("fg") end
function OnApplicationBackground() note("bg") end
function OnApplicationQuit() note("quit"); quitCalls = (quitCalls or 0) + 1 end
function OnLevelWasLoaded(index) note("level" .. index) end
function add(a, b) return a + b end
function fails(msg) error("failed: " .. msg, 0) end
function echo(...) last = {...}; lastCount = select('#', ...) end
)";

// GoogleTest makes a new object for each test, so every test starts with its own engine and an
// empty script tree.
class ScriptHostTest : public ::testing::Test {
protected:
    ScriptHostFixture host;
    ScriptTree scripts;
    // Writes the whole tree, not only Main, so modules added to `scripts` before this call are
    // written with it.
    void useMain(const std::string& source) {
        scripts.script("lua", "Main.lua.bytes", source);
        host.builtinScripts(scripts);
    }
    // Joining the notes in order lets one comparison check which functions ran, how often and in
    // what sequence.
    std::string events() const { return host.eval("table.concat(events, ',')"); }
};

TEST_F(ScriptHostTest, CreationRunsMainLuaAndCallsMain) {
    useMain(kRecordingMain);
    LuaClient& client = host.addHost();
    EXPECT_EQ(LuaClient::Instance(host.fx.engine()), &client);
    EXPECT_TRUE(client.bInited());
    EXPECT_EQ(events(), "Main");
    EXPECT_EQ(host.log.count("callMain "), 1u);
    EXPECT_NE(client.GetLooper(), nullptr);
}

// The environment's Lua search paths, which a state must not take up, for a scope.
class LuaPathsInEnvironment {
public:
    // Both variables name the folder first and end in ";;", which Lua replaces with its default
    // path. A state that took them up would therefore look in this folder before its usual places.
    explicit LuaPathsInEnvironment(const std::string& folder) {
        for (const char* name : {"LUA_PATH", "LUA_CPATH"}) {
            // The value is copied into a string because the pointer from getenv may not survive
            // the setenv calls below.
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("LUA_PATH", (folder + "/?.lua;./?.lua;;").c_str(), 1);
        ::setenv("LUA_CPATH", (folder + "/?.so;;").c_str(), 1);
    }
    ~LuaPathsInEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    // An empty optional means the variable was not set at all. The destructor then unsets it,
    // whereas a variable that was set to an empty string gets that empty string back.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The "lua" bundle exists but holds only Other, so loading Main.lua fails while the component is
// being created. The exception leaves addHost, yet the component stays reachable with a Lua state
// and bInited false. The exact error text also shows that no path from the environment was tried.
TEST_F(ScriptHostTest, MissingMainLuaEndsCreationWithTheLoadersText) {
    const LuaPathsInEnvironment environment(host.fx.persistent().path() + "/elsewhere");
    scripts.script("lua", "Other.lua.bytes", "x = 1");
    host.builtinScripts(scripts);
    try {
        host.addHost();
        // FAIL records the failure and returns from the test; by default it throws nothing, so the
        // handler below does not catch it.
        FAIL() << "creation should fail";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "cannot open Main.lua: No such file or directory\n\tno file 'Main.lua' in lua.bundle");
    }
    LuaClient* client = LuaClient::Instance(host.fx.engine());
    ASSERT_NE(client, nullptr) << "Instance stays set";
    EXPECT_FALSE(client->bInited());
    EXPECT_NE(client->luaState(), nullptr);
    host.fx.engine().setFocus(false);
    EXPECT_EQ(host.log.count("OnApplicationFocus False"), 1u) << "life events are logged, not forwarded";
}

// Here Main.lua loads without trouble but defines only x, so the failure comes from looking up
// Main. Unlike a missing function in CallLuaFunc, which is just logged, this one also throws.
TEST_F(ScriptHostTest, MissingMainFunctionIsLoggedAndEndsCreation) {
    useMain("x = 1");
    EXPECT_THROW(host.addHost(), std::runtime_error);
    EXPECT_EQ(host.log.count("Lua function Main not exists"), 1u);
    EXPECT_FALSE(LuaClient::Instance(host.fx.engine())->bInited());
}

// In directory mode scripts come from luaResDir alone: not from the working directory, nor from
// what the environment's Lua paths name, and misses list only luaResDir.
TEST_F(ScriptHostTest, DirectoryModeSearchesOnlyTheScriptFolder) {
    const std::string elsewhere = host.fx.persistent().path() + "/elsewhere";
    const LuaPathsInEnvironment environment(elsewhere);
    // These two files are decoys in the folder the environment names. If the state searched there,
    // origin would be 'environment', or the pcall would succeed and leave 'environment module' in
    // missing instead of an error text.
    host.fx.persistent().write("elsewhere/Main.lua", "function Main() origin = 'environment' end");
    host.fx.persistent().write("elsewhere/extra.lua", "return 'environment module'");
    host.fx.persistent().write("Android/Lua/Main.lua", R"(
        function Main()
            origin = 'game'
            paths = "[" .. package.path .. "][" .. package.cpath .. "]"
            local ok, err = pcall(require, "extra")
            missing = err
        end)");
    // Must be set before addHost, as creation already looks for Main.lua. With zip off, scripts
    // are plain .lua files under Android/Lua in the persistent directory, not bundles.
    LuaConst::of(host.fx.engine()).zip = false;
    host.addHost();
    EXPECT_EQ(host.eval("origin"), "game");
    // Each pair of brackets encloses one of the package paths, so "[][]" means that both are
    // empty.
    EXPECT_EQ(host.eval("paths"), "[][]");
    const std::string folder = host.fx.persistent().path() + "/Android/Lua/";
    EXPECT_EQ(host.eval("missing"),
              "module 'extra' not found:\n\tno field package.preload['extra']\n\tno file '" + folder + "extra.lua'");
}

// The search paths are read in the order they were added: the script folder (at the state's
// creation) before the debugger's folder (when the libraries are bound). A module in both comes
// from the script folder; one only in the debugger's folder comes from there.
TEST_F(ScriptHostTest, DirectoryModeTakesAModuleFromTheFirstSearchPathThatHoldsIt) {
    host.fx.persistent().write("Android/Lua/Main.lua", R"(
        function Main()
            shared = require "shared"
            debugger = require "mobdebug"
            local ok, err = pcall(require, "none")
            missing = err
        end)");
    host.fx.persistent().write("Android/Lua/shared.lua", "return 'script folder'");
    // The same module name returns a different text in each folder, so the value of shared tells
    // which file was loaded.
    host.fx.persistent().write("Android/Lua/mobdebug/shared.lua", "return 'debugger folder'");
    host.fx.persistent().write("Android/Lua/mobdebug/mobdebug.lua", "return 'debugger'");
    LuaConst::of(host.fx.engine()).zip = false;
    // This adds the mobdebug folder to the search. Without it, require "mobdebug" would find
    // nothing, since the file lies at mobdebug/mobdebug.lua and not directly in the script folder.
    LuaConst::of(host.fx.engine()).openLuaDebugger = true;
    host.addHost();
    EXPECT_EQ(host.eval("shared"), "script folder");
    EXPECT_EQ(host.eval("debugger"), "debugger");
    const std::string folder = host.fx.persistent().path() + "/Android/Lua/";
    // A module found nowhere lists every file tried, so this text pins down the search order
    // itself: script folder first, debugger folder second.
    EXPECT_EQ(host.eval("missing"), "module 'none' not found:\n\tno field package.preload['none']\n\tno file '" +
                                        folder + "none.lua'\n\tno file '" + folder + "mobdebug/none.lua'");
}

// The dotted prefix of a module name selects the bundle and the last part the file:
// net.proto.Login is read from lua_net_proto as Login.lua.bytes, and net.Missing is reported as
// Missing.lua in lua_net.bundle.
TEST_F(ScriptHostTest, RequireReadsModulesThroughTheLoaderAndReportsMisses) {
    scripts.script("lua_net_proto", "Login.lua.bytes", "return { name = 'login' }");
    useMain(R"(
        function Main()
            loginName = require("net.proto.Login").name
            local ok, err = pcall(require, "net.Missing")
            missing = err
        end)");
    host.addHost();
    EXPECT_EQ(host.eval("loginName"), "login");
    const std::string missing = host.eval("missing");
    EXPECT_NE(missing.find("module 'net.Missing' not found"), std::string::npos) << missing;
    EXPECT_NE(missing.find("no file 'Missing.lua' in lua_net.bundle"), std::string::npos) << missing;
}

TEST_F(ScriptHostTest, MainLuaComesFromThePersistentCopyWhenItIsThere) {
    scripts.script("lua", "Main.lua.bytes", "function Main() origin = 'built-in' end")
        .script("lua_ui", "A.lua.bytes", "return 'ui built-in'");
    host.builtinScripts(scripts);
    ScriptTree update;
    update.script("lua", "Main.lua.bytes", "function Main() origin = 'persistent'; ui = require('ui.A') end")
        .script("lua_ui", "A.lua.bytes", "x");
    // Only "lua" is named here, so ui.A must still come from the built-in copy. The update's text
    // for it, a lone x, is not a valid Lua chunk, so loading it would raise an error and not pass
    // unnoticed.
    host.persistentScripts(update, {"lua"});
    host.addHost();
    EXPECT_EQ(host.eval("origin"), "persistent");
    EXPECT_EQ(host.eval("ui"), "ui built-in") << "each file is chosen on its own";
}

TEST_F(ScriptHostTest, LifeEventsReachTheirLuaFunctions) {
    useMain(kRecordingMain);
    host.addHost();
    host.fx.frame();
    host.fx.engine().setPaused(true);
    host.fx.engine().setFocus(false);
    host.fx.engine().setPaused(false);
    host.fx.engine().setFocus(true);
    // Four changes give three calls: pausing and losing focus lead to two bg notes, while resuming
    // and regaining focus together give a single fg.
    EXPECT_EQ(events(), "Main,bg,bg,fg");
    EXPECT_EQ(host.log.count("OnApplicationPause True"), 1u);
    EXPECT_EQ(host.log.count("OnApplicationFocus True"), 1u);
}

TEST_F(ScriptHostTest, QuitCallsOnApplicationQuitOnceAndTearsDown) {
    useMain("function Main() end function OnApplicationQuit() print('quit reached') end");
    host.addHost();
    host.fx.frame();
    // The quit event tears the host down; the component's destruction afterwards finds no state.
    host.fx.engine().shutdown();
    // The script's print goes to the captured log, so it can still be counted after the Lua state
    // is gone.
    EXPECT_EQ(host.log.count("quit reached"), 1u);
    EXPECT_EQ(host.log.count("OnApplicationQuit "), 1u);
    EXPECT_EQ(LuaClient::Instance(host.fx.engine()), nullptr);
}

// Coroutines still waiting when the application quits hold nothing of the state past its end.
TEST_F(ScriptHostTest, QuitWithCoroutinesWaitingLeavesNoReferenceHeld) {
    // Three ways of waiting are covered: a wait of 60 that cannot run out in three frames, a loop
    // that steps without end, and a www wait on a wrapped Lua function.
    useMain(R"(
        function Main()
            coroutine.start(function() coroutine.wait(60) end)
            coroutine.start(function() while true do coroutine.step() end end)
            coroutine.start(function() coroutine.www(WrapLuaCoroutine(function() return true end)) end)
        end)");
    host.addHost();
    host.fx.frames(3);
    host.fx.engine().shutdown();
    EXPECT_EQ(host.log.countContaining("references still held"), 0u);
}

// The first scene starts before the host exists and so leaves no note. The indices 0 and 3 are not
// adjacent, so "level3" shows that the scene's registered index is passed and not a running count.
TEST_F(ScriptHostTest, SceneLoadsAfterTheFirstAreReported) {
    useMain(kRecordingMain);
    host.fx.engine().registerScene(0, "First", [](engine::Engine&) {});
    host.fx.engine().registerScene(3, "Third", [](engine::Engine&) {});
    host.fx.engine().startFirstScene(0);
    // Without this the object, and the host on it, would go away with the first scene when scene 3
    // loads.
    host.fx.engine().keepAcrossScenes(host.fx.engine().createObject("GameManager"));
    // Makes addHost use the kept object; with a null hostObject it would create a second
    // GameManager.
    host.hostObject = host.fx.engine().find("GameManager");
    host.addHost();
    host.fx.frame();
    host.fx.engine().loadScene(3);
    host.fx.frame();
    EXPECT_EQ(events(), "Main,level3");
}

TEST_F(ScriptHostTest, CallLuaFuncPassesArgumentsAndRestoresTheStack) {
    useMain(kRecordingMain);
    LuaClient& client = host.addHost();
    lua_State* L = LuaClient::GetMainState(host.fx.engine())->L();
    // Every balance check below compares with this depth. The eval calls in between use the same
    // state, so they must leave the stack as they found it too.
    const int top = lua_gettop(L);
    client.CallLuaFunc("echo", {core::ScriptValue(std::int32_t{-7}), core::ScriptValue(std::string("text")),
                                core::ScriptValue(core::ScriptBytes{std::string("a\0b", 3)}), core::ScriptValue(true),
                                core::ScriptValue()});
    // The last argument is nil. select('#', ...) counts it, whereas the length of a table that
    // ends in nil need not.
    EXPECT_EQ(host.eval("lastCount"), "5");
    EXPECT_EQ(host.eval("last[1]"), "-7");
    // The value has a zero byte in the middle. A length of 3 shows that it is passed with its
    // size; treated as a C string it would end after "a", with length 1.
    EXPECT_EQ(host.eval("#last[3]"), "3");
    EXPECT_EQ(host.eval("last[4]"), "true");
    EXPECT_EQ(lua_gettop(L), top);

    // An undefined function is logged and the call returns normally, so the host can call optional
    // script functions without checking for them first.
    client.CallLuaFunc("notDefined");
    EXPECT_EQ(host.log.count("Lua function notDefined not exists"), 1u);
    try {
        client.CallLuaFunc("fails", {core::ScriptValue(std::string("why"))});
        FAIL() << "the Lua error should leave CallLuaFunc";
    } catch (const std::exception& e) {
        // The script raises the error with level 0, so Lua puts no file and line in front and the
        // text is exactly "failed: " plus the argument.
        EXPECT_EQ(std::string(e.what()), "failed: why");
    }
    // Checked after the throw as well: an error path that left its message on the stack would make
    // it grow with every failed call. The echo that follows shows the state can still be used.
    EXPECT_EQ(lua_gettop(L), top);
    client.CallLuaFunc("echo", {core::ScriptValue(1.5)});
    EXPECT_EQ(host.eval("last[1]"), "1.5");
}

TEST_F(ScriptHostTest, RestartPicksUpAReplacedScriptBundle) {
    useMain(kRecordingMain);
    LuaClient& client = host.addHost();
    host.fx.frame();
    ScriptTree update;
    update.script("lua", "Main.lua.bytes", "function Main() version = 'after restart' end");
    host.persistentScripts(update);
    Util::ReStart(host.fx.engine());
    client.Restart();  // a second request while one runs is ignored
    // Both conditions are needed. Right after the request the old state is still there, so
    // luaState alone would be true at once and the test would read the old script's globals. The
    // limit of 120 keeps a stuck restart from hanging the test.
    ASSERT_TRUE(host.fx.runUntil([&] { return client.luaState() && !client.restarting(); }, 120));
    EXPECT_EQ(host.eval("version"), "after restart");
    // One call comes from creation and one from the restart; a third would mean that the second
    // request had started a run of its own.
    EXPECT_EQ(host.log.count("callMain "), 2u);
}

TEST_F(ScriptHostTest, CallsDuringARestartAreIgnoredWithOneWarning) {
    useMain(kRecordingMain);
    LuaClient& client = host.addHost();
    client.Restart();
    host.fx.frame();  // the old state goes at the end of this frame
    ASSERT_EQ(client.luaState(), nullptr);
    // Two different functions are called while there is no state. Both calls return without an
    // exception, and together they log one warning, not one each.
    client.CallLuaFunc("onServerMessage");
    client.CallLuaFunc("disconnectFromServer");
    EXPECT_EQ(host.log.countContaining("scripts are restarting"), 1u);
    ASSERT_TRUE(host.fx.runUntil([&] { return client.luaState() != nullptr; }, 120));
}

TEST_F(ScriptHostTest, NativeLibrariesAreOpenForTheScripts) {
    useMain(R"(
        function Main()
            local cjson, safe = require "cjson", require "cjson.safe"
            local socket, mime = require "socket.l", require "mime.core"
            local pb, pbio = require "pb", require "pb.io"
            results = table.concat({
                cjson.encode({1, 2}),
                tostring(safe.decode("{bad") == nil),
                tostring(lpeg.match(lpeg.P("ab"), "abc")),
                tostring(type(socket.gettime) == "function"),
                tostring(type(mime.b64) == "function"),
                tostring(#struct.pack("<hi", 1, 2)),
                tostring(type(pb.encode) == "function" and type(pbio.read) == "function"),
                tostring(package.path),
            }, " ")
        end)");
    host.addHost();
    // In order: the encoded array; nil from cjson.safe for malformed text, where plain cjson would
    // raise an error; 3, the position after the matched "ab"; the two function checks; 6 bytes for
    // a 2-byte short and a 4-byte int without padding; the pb check; and the empty package.path,
    // which leaves the trailing space. lpeg and struct are used as globals, without require.
    EXPECT_EQ(host.eval("results"), "[1,2] true 3 true true 6 true ");
}

// LuaJIT's own tools load as their modules (the game's search paths stay its own): jit.v lists
// the traces a hot loop compiles, jit.p and jit.profile sample, and a name that is not one of
// them is not found.
TEST_F(ScriptHostTest, LuaJitsToolsLoad) {
    const std::string traces = host.fx.persistent().file("traces.txt");
    // The path is put in as a long-bracket string, so Lua does not interpret any escape characters
    // in it.
    useMain("TRACES = [[" + traces + "]]\n" + R"(
        function Main()
            local v, p, profile = require "jit.v", require "jit.p", require "jit.profile"
            v.on(TRACES)
            local sum = 0
            for i = 1, 1000 do sum = sum + i % 7 end
            v.off()
            p.start("f", TRACES .. ".profile")
            p.stop()
            results = table.concat({tostring(sum), type(profile.start), tostring(pcall(require, "jit.none"))}, " ")
        end)");
    host.addHost();
    // i % 7 adds up to 21 over each full cycle. The 142 cycles up to 994 give 2982, and 995 to
    // 1000 add 1 to 6, another 21, which makes 3003. tostring takes just the first result of
    // pcall, so the error message does not appear.
    EXPECT_EQ(host.eval("results"), "3003 function false");
    const auto written = engine::FileSystem::tryReadFile(traces);
    ASSERT_TRUE(written);
    // The 1000 iterations are far above LuaJIT's default threshold for a hot loop, so at least one
    // trace is reported. v.off comes before the read so that the output is complete in the file.
    EXPECT_NE(written->find("[TRACE"), std::string::npos) << *written;
}

TEST_F(ScriptHostTest, DestroyedInTheMiddleOfARestartLeavesNoInstance) {
    useMain(kRecordingMain);
    LuaClient& client = host.addHost();
    client.Restart();
    host.fx.frame();
    ASSERT_EQ(client.luaState(), nullptr);
    host.fx.engine().destroyImmediate(&client);
    EXPECT_EQ(LuaClient::Instance(host.fx.engine()), nullptr);
    // The restart was still under way when its host was destroyed. These frames give any step left
    // over from it the chance to run, which must do no harm without the component.
    host.fx.frames(3);
}

// Every argument is written whole, however long: the text is built in pieces past Lua's buffer
// size, and the arguments before the last one are where that once went wrong.
TEST_F(ScriptHostTest, PrintAndDebuggerWriteArgumentsOfAnyLength) {
    useMain(R"(
        function Main()
            local long = string.rep("x", 20000)
            print(long, "tail")
            Debugger.Log("a", long, long, 1)
            Debugger.LogWarning(long .. "w", true)
            Debugger.LogError(long, nil, "e")
        end)");
    host.addHost();
    const std::string x(20000, 'x');
    const struct {
        engine::LogLevel level;
        std::string text;
    } cases[] = {
        {engine::LogLevel::Info, x + "\ttail"},
        {engine::LogLevel::Info, "a\t" + x + "\t" + x + "\t1"},
        {engine::LogLevel::Warning, x + "w\ttrue"},
        {engine::LogLevel::Error, x + "\tnil\te"},
    };
    for (const auto& c : cases) {
        bool found = false;
        // Level and whole text must match, so a line that was cut, split or logged at another
        // level does not count.
        for (const auto& entry : host.log.entries())
            found = found || (entry.level == c.level && entry.message == c.text);
        // Reports the size and the last eight bytes, not the full line. Each expected text is
        // longer than 20000 bytes, so size() - 8 cannot wrap around.
        EXPECT_TRUE(found) << "missing a line of " << c.text.size() << " bytes ending in "
                           << c.text.substr(c.text.size() - 8);
    }
}

// A script that destroys the host at once, from each place scripts run in, goes on to the end
// of what it was doing; the host's teardown follows once that Lua call has returned, once.
TEST(ScriptHostDestroyTest, ScriptsDestroyingTheirHostAtOnceEndTheirCallFirst) {
    // Covers destroying the whole object or just the component from Main, from an UpdateBeat
    // handler and from a coroutine. The last case adds a shutdown directly after the destruction.
    const struct {
        const char* place;
        const char* target;
        bool runEndsThen;  // the application ends in the frame of the destruction
    } cases[] = {
        {"main", "host", false}, {"main", "component", false}, {"beat", "host", false},
        {"beat", "component", false}, {"coroutine", "host", false}, {"coroutine", "component", false},
        {"beat", "host", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.place) + " destroys the " + c.target + (c.runEndsThen ? ", and the run ends" : ""));
        // Declared before the fixture and therefore outliving it, so lines logged while the engine
        // is torn down can still be read afterwards.
        const testsupport::LogCapture log;
        auto host = std::make_unique<ScriptHostFixture>();
        ScriptHostFixture& fresh = *host;
        ScriptTree tree;
        // The case is passed in as a first line such as PLACE, TARGET = 'beat', 'host'.
        // destroyHost prints after DestroyImmediate and then forces a full collection, so the
        // state has to remain usable while the script is still inside its call.
        tree.script("lua", "Main.lua.bytes",
                    std::string("PLACE, TARGET = '") + c.place + "', '" + c.target + "'\n" + R"(
            local function destroyHost()
                local host = Engine.GameObject.Find("GameManager")
                local target = TARGET == "host" and host or host:GetComponent("LuaClient")
                Engine.Object.DestroyImmediate(target)
                print("after destroy " .. tostring(IsNull(target)))
                collectgarbage()
            end
            function OnApplicationQuit() print("quit") end
            function Main()
                if PLACE == "main" then destroyHost() end
                if PLACE == "beat" then
                    UpdateBeat:Add(function() if Engine.Time.frameCount == 2 then destroyHost() end end)
                end
                if PLACE == "coroutine" then
                    coroutine.start(function() coroutine.step() destroyHost() end)
                end
            end)");
        fresh.builtinScripts(tree);
        fresh.addHost();
        // The beat handler acts when frameCount is 2, so shutdown follows directly on that frame.
        // The other cases run on to four frames, where a callback left behind or a second teardown
        // would show up.
        if (c.runEndsThen) {
            fresh.fx.frames(2);
            fresh.fx.engine().shutdown();
        } else {
            fresh.fx.frames(4);
        }
        EXPECT_EQ(LuaClient::Instance(fresh.fx.engine()), nullptr);
        EXPECT_EQ(fresh.fx.engine().errorCount(), 0u);
        // Ends the engine before the log is read, so a second "quit" written during its
        // destruction would be counted too.
        host.reset();
        std::vector<std::string> lines;
        for (const std::string& m : log.messages()) {
            if (m == "quit" || m.rfind("after destroy", 0) == 0) lines.push_back(m);
        }
        // The order is the point: the script's own line comes first and "quit" follows, exactly
        // once, in every case.
        EXPECT_EQ(lines, (std::vector<std::string>{"after destroy true", "quit"}));
    }
}

TEST_F(ScriptHostTest, MissingBeatTableIsAnError) {
    // Main runs during creation, so the table is already gone when the first frame looks for it.
    useMain("function Main() LateUpdateBeat = nil end");
    LuaClient& client = host.addHost();
    host.fx.frame();
    EXPECT_EQ(host.log.count("Lua table LateUpdateBeat not exists"), 1u);
    host.fx.frame();
    EXPECT_EQ(client.GetLooper(), nullptr) << "the beat driver removes itself";
}

} // namespace

namespace {

TEST(ScriptHostNativeMessageTest, NativeMessagesReachOnExternalMessageUnchanged) {
    ScriptHostFixture host;
    ScriptTree scripts;
    scripts.script("lua", "Main.lua.bytes", R"(
        received = {}
        function Main() end
        function OnExternalMessage(text) received[#received + 1] = "[" .. text .. "]" end)");
    host.builtinScripts(scripts);
    host.addHost();
    // The object's name has to equal the first argument of sendMessage, as that is how the
    // receiver is found.
    host.fx.engine().createObject("ExternalInterface")->addComponent<native::ExternalInterface>();
    // The native layer addresses the bridge's host object by name, from any thread.
    host.fx.engine().sendMessage("ExternalInterface", "OnSdkMessage", "{\"event\":\"login\",\"ok\":true}");
    host.fx.engine().sendMessage("ExternalInterface", "OnSdkMessage", "");
    host.fx.frame();
    // The brackets added by the script make the empty second message visible as "[]". It must
    // arrive like any other, and the JSON text must come through with its quotes intact.
    EXPECT_EQ(host.eval("table.concat(received, ',')"), "[{\"event\":\"login\",\"ok\":true}],[]");
}

} // namespace

} // namespace startup
