// The script debugger as an editor meets it: the real runner on a game's source tree with
// --debug, and a client speaking the Debug Adapter Protocol over a loopback socket.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "apps/ChildProcess.h"
#include "apps/DapClient.h"
#include "support/FreePort.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::DapClient;
using nlohmann::json;

// Line numbers matter: the test sets breakpoints on them.
constexpr const char* kMain = R"(local frames = 0
local function tick()
    frames = frames + 1
    local doubled = frames * 2
    helper(doubled)
    if failNow then
        local missing = nil
        failNow = false
        return missing.field
    end
end
function helper(value)
    local half = value / 2
    return half
end
function Main()
    UpdateBeat:Add(tick)
    print("debuggee ready")
end
)";

class DebuggerRunTest : public ::testing::Test {
protected:
    std::string mainFile() const { return game.path() + "/lua/Main.lua"; }
    // Starts the game and attaches: initialize, attach, the breakpoints, configurationDone.
    void attach(json breakpoints) {
        ASSERT_TRUE(run.waitForOutput("debuggee ready", 15s)) << run.output();
        ASSERT_TRUE(client.connected()) << run.output();
        const json init = client.request("initialize", {{"adapterID", "test"}, {"linesStartAt1", true}});
        ASSERT_TRUE(init.value("success", false)) << init;
        EXPECT_TRUE(init["body"].value("supportsConditionalBreakpoints", false));
        ASSERT_FALSE(client.event("initialized").is_null());
        EXPECT_TRUE(client.request("attach", {{"name", "game"}}).value("success", false));
        const json set =
            client.request("setBreakpoints", {{"source", {{"path", mainFile()}}}, {"breakpoints", breakpoints}});
        ASSERT_TRUE(set.value("success", false)) << set;
        EXPECT_TRUE(set["body"]["breakpoints"][0].value("verified", false)) << set;
        EXPECT_TRUE(client.request("configurationDone").value("success", false));
    }
    // The stack of the stop and its top frame.
    json topFrame() {
        const json trace = client.request("stackTrace", {{"threadId", 1}});
        EXPECT_TRUE(trace.value("success", false)) << trace;
        return trace["body"]["stackFrames"][0];
    }
    // The variables of one scope ("Locals", "Upvalues", "Globals") of a frame, by name.
    json scope(int frameId, const std::string& name) {
        const json scopes = client.request("scopes", {{"frameId", frameId}});
        for (const json& s : scopes["body"]["scopes"]) {
            if (s["name"] != name) continue;
            json byName = json::object();
            const json list = client.request("variables", {{"variablesReference", s["variablesReference"]}});
            for (const json& v : list["body"]["variables"]) byName[v["name"].get<std::string>()] = v;
            return byName;
        }
        ADD_FAILURE() << "no scope " << name << ": " << scopes;
        return json::object();
    }
    json evaluate(const std::string& expression, int frameId = 0) {
        json arguments = {{"expression", expression}, {"context", "repl"}};
        if (frameId > 0) arguments["frameId"] = frameId;
        return client.request("evaluate", arguments);
    }
    json stepAndStop(const std::string& command) {
        EXPECT_TRUE(client.request(command, {{"threadId", 1}}).value("success", false)) << command;
        const json stopped = client.event("stopped");
        EXPECT_EQ(stopped["body"]["reason"], "step") << command << ": " << stopped;
        return topFrame();
    }

    testsupport::TempDir game;
    const bool written = (game.write("lua/Main.lua", kMain), true); // before the run starts
    const int port = testsupport::freePort();
    ChildProcess run{{GAMECLIENT_EXE, "--source", game.path(), "--debug", std::to_string(port), "--jvm", "none"}};
    DapClient client{port};
};

TEST_F(DebuggerRunTest, ABreakpointStopsTheGameWhereItsLocalsAreReadAndSteppedThrough) {
    attach({{{"line", 4}, {"condition", "frames % 7 == 0"}}});
    const json stopped = client.event("stopped");
    ASSERT_EQ(stopped["body"]["reason"], "breakpoint") << stopped;
    json frame = topFrame();
    EXPECT_EQ(frame["line"], 4);
    EXPECT_EQ(frame["source"]["path"], mainFile());
    const int id = frame["id"];
    // The condition held: frames, an upvalue of tick, is a multiple of 7.
    const json upvalues = scope(id, "Upvalues");
    ASSERT_TRUE(upvalues.contains("frames")) << upvalues;
    const int frames = std::stoi(upvalues["frames"]["value"].get<std::string>());
    EXPECT_EQ(frames % 7, 0) << frames;
    EXPECT_EQ(scope(id, "Globals")["helper"]["type"], "function");

    frame = stepAndStop("next");
    EXPECT_EQ(frame["line"], 5);
    const json locals = scope(frame["id"], "Locals");
    EXPECT_EQ(locals["doubled"]["value"], std::to_string(frames * 2)) << locals;
    EXPECT_EQ(evaluate("doubled + frames", frame["id"])["body"]["result"], std::to_string(frames * 3));
    EXPECT_FALSE(evaluate("doubled +", frame["id"]).value("success", true));
    EXPECT_EQ(evaluate("type(helper)", frame["id"])["body"]["result"], "\"function\"");

    frame = stepAndStop("stepIn");
    EXPECT_EQ(frame["line"], 13);
    EXPECT_EQ(frame["name"], "helper");
    frame = stepAndStop("stepOut");
    EXPECT_EQ(frame["line"], 6);

    // Without the breakpoint the game runs on; a pause stops it at whatever line runs next.
    client.request("setBreakpoints", {{"source", {{"path", mainFile()}}}, {"breakpoints", json::array()}});
    EXPECT_TRUE(client.request("continue", {{"threadId", 1}}).value("success", false));
    EXPECT_TRUE(client.request("pause", {{"threadId", 1}}).value("success", false));
    EXPECT_EQ(client.event("stopped")["body"]["reason"], "pause");
    const json paused = topFrame();
    EXPECT_GE(paused["line"].get<int>(), 3);
    EXPECT_LE(paused["line"].get<int>(), 14);
    EXPECT_GE(std::stoi(evaluate("frames", paused["id"])["body"]["result"].get<std::string>()), frames);
    EXPECT_TRUE(client.request("continue", {{"threadId", 1}}).value("success", false));
    EXPECT_TRUE(client.request("disconnect").value("success", false));
    EXPECT_TRUE(run.waitForOutput("debugger: the client left")) << run.output();
    EXPECT_EQ(run.terminate(), 0) << run.output();
}

// While the game is stopped its real time stands: a script's wall-clock deadline (a server's
// answer awaited with Engine.Time.realTime) does not pass because someone looked at a variable.
TEST_F(DebuggerRunTest, RealTimeStandsStillWhileTheGameIsStopped) {
    attach({{{"line", 3}}});
    ASSERT_EQ(client.event("stopped")["body"]["reason"], "breakpoint");
    const int id = topFrame()["id"];
    const json first = evaluate("Engine.Time.realTime", id);
    ASSERT_TRUE(first.value("success", false)) << first;
    const double before = std::stod(first["body"]["result"].get<std::string>());
    // Wall-clock time passes here on purpose: it is what the game must not see.
    std::this_thread::sleep_for(400ms);
    const double after = std::stod(evaluate("Engine.Time.realTime", id)["body"]["result"].get<std::string>());
    EXPECT_LT(after - before, 0.1);
    client.request("disconnect");
    EXPECT_TRUE(run.waitForOutput("debugger: the client left")) << run.output();
    EXPECT_EQ(run.terminate(), 0) << run.output();
}

// An error stops the game where it is raised, with its frames and locals still there; going on,
// it reaches the engine as it would without a debugger.
TEST_F(DebuggerRunTest, AScriptErrorStopsWhereItIsRaised) {
    attach({{{"line", 1000}}});
    EXPECT_TRUE(evaluate("failNow = true")["success"]);
    const json stopped = client.event("stopped");
    ASSERT_EQ(stopped["body"]["reason"], "exception") << stopped;
    EXPECT_NE(stopped["body"]["text"].get<std::string>().find("lua/Main.lua:9: attempt to index local 'missing'"),
              std::string::npos)
        << stopped;
    const json frame = topFrame();
    EXPECT_EQ(frame["line"], 9);
    EXPECT_EQ(scope(frame["id"], "Locals")["missing"]["value"], "nil");
    EXPECT_TRUE(client.request("continue", {{"threadId", 1}}).value("success", false));
    EXPECT_TRUE(run.waitForOutput("lua/Main.lua:9: attempt to index local 'missing'")) << run.output();
    EXPECT_TRUE(client.request("disconnect").value("success", false));
    EXPECT_EQ(run.terminate(), 1) << "the run logged the error";
}

TEST(DebuggerOptionTest, ThePortMustBeOneAGameMayServe) {
    ChildProcess run{{GAMECLIENT_EXE, "--builtin", "b", "--persistent", "p", "--debug", "80"}};
    EXPECT_EQ(run.waitForExit(), 2);
    EXPECT_NE(run.output().find("--debug needs a port from 1024 to 65535, not '80'"), std::string::npos)
        << run.output();
}

} // namespace
