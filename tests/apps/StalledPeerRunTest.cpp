// Peers that never finish, met by a game run through the real runner: an HTTP server that sends
// its answer one byte at a time, for ever. Every request ends by its deadline, and the runner
// still ends at SIGTERM and SIGINT while a blocking request waits.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "apps/ChildProcess.h"
#include "apps/ScriptedGame.h"
#include "support/TestHttpServer.h"

namespace {

using namespace std::chrono_literals;
using apptest::ChildProcess;
using apptest::ScriptedGame;

// A server whose one route answers 200 and then a body that never ends, a byte every 100 ms: never
// quiet long enough for a stall limit.
class TrickleServer {
public:
    TrickleServer() {
        http.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) { http.trickle(res, 100ms); });
        http.server().Post("/slow", [this](const httplib::Request&, httplib::Response& res) { http.trickle(res, 100ms); });
        http.start();
    }
    std::string url() const { return http.url("/slow"); }

    testsupport::TestHttpServer http;
};

std::string withUrl(const std::string& url, const std::string& main) { return "URL = '" + url + "'\n" + main; }

TEST(StalledPeerRunTest, EveryKindOfRequestToATrickleEndsAtItsDeadline) {
    TrickleServer server;
    ScriptedGame game({{"Main.lua", withUrl(server.url(), R"(
function Main()
  print('default deadline: ' .. HttpUtil.timeout)
  HttpUtil.timeout = 1
  local ok, err = pcall(HttpUtil.SendPost, URL, '{}')
  print('post: ' .. tostring(ok) .. ', ' .. tostring(err))
  HttpUtil.Instance:sendGet(URL, function() print('get answered') end)
  local www = Engine.WebFetch.New(URL, 1)
  coroutine.start(function()
    while not www.isDone do coroutine.step() end
    print('fetch: ' .. tostring(www.error))
    coroutine.wait(1)
    Engine.Application.Quit()
  end)
end
)")}});
    // Real time: the deadlines are wall-clock seconds. The frame count only bounds the run.
    ChildProcess run(game.command({"--frames", "900"}));
    ASSERT_EQ(run.waitForExit(30s), 0) << run.output();
    const std::string& out = run.output();
    EXPECT_NE(out.find("INFO default deadline: 60\n"), std::string::npos) << out;
    EXPECT_NE(out.find("INFO post: false, "), std::string::npos) << out;
    EXPECT_NE(out.find("INFO http 请求错误:Operation timed out after"), std::string::npos) << out;
    EXPECT_NE(out.find("INFO fetch: Operation timed out after"), std::string::npos) << out;
    EXPECT_EQ(out.find("get answered"), std::string::npos) << out;
}

TEST(StalledPeerRunTest, TheRunnerEndsAtASignalDuringABlockingPost) {
    TrickleServer server;
    ScriptedGame game({{"Main.lua", withUrl(server.url(), R"(
function Main()
  HttpUtil.timeout = 600
  print('posting')
  local ok, err = pcall(HttpUtil.SendPost, URL, '{}')
  print('post: ' .. tostring(err))
end
)")}});
    for (const int signal : {SIGTERM, SIGINT}) {
        ChildProcess run(game.command({"--frames", "36000"}));
        ASSERT_TRUE(run.waitForOutput("INFO posting\n", 20s)) << run.output();
        EXPECT_EQ(run.terminate(10s, signal), 0) << "signal " << signal << ":\n" << run.output();
        EXPECT_NE(run.output().find("INFO post: transfer aborted: the application is stopping"), std::string::npos) << run.output();
    }
}

} // namespace
