// Peers that never finish, met by a game run through the real runner: an HTTP server that sends
// its answer one byte at a time, for ever, and a TCP listener that never answers a connect. Every
// request and connect ends by its deadline, and the runner still ends at SIGTERM and SIGINT while
// a blocking request waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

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
        const auto slow = [this](const httplib::Request&, httplib::Response& res) { http.trickle(res, 100ms); };
        http.server().Get("/slow", slow);
        http.server().Post("/slow", slow);
        http.start();
    }
    std::string url() const { return http.url("/slow"); }

    testsupport::TestHttpServer http;
};

// A loopback listener that never accepts, its queue filled by connections of its own: a connect to
// it gets no answer at all (the kernel drops the handshake), as from a host that has gone away.
class FullBacklogListener {
public:
    FullBacklogListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 0) != 0) {
            throw std::runtime_error("cannot listen on loopback");
        }
        socklen_t length = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers_.push_back(fd);
        }
    }
    ~FullBacklogListener() {
        for (const int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

std::string withUrl(const std::string& url, const std::string& main) { return "URL = '" + url + "'\n" + main; }

TEST(StalledPeerRunTest, EveryKindOfRequestToATrickleEndsAtItsDeadline) {
    TrickleServer server;
    ScriptedGame game({{"lua/Main.lua", withUrl(server.url(), R"(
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
    ScriptedGame game({{"lua/Main.lua", withUrl(server.url(), R"(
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
        EXPECT_NE(run.output().find("INFO post: transfer aborted: the application is stopping"), std::string::npos)
            << run.output();
    }
}

TEST(StalledPeerRunTest, AConnectThatIsNeverAnsweredFailsAtItsTimeOutAndCanBeTriedAgain) {
    FullBacklogListener listener;
    ScriptedGame game({{"lua/Main.lua", "PORT = " + std::to_string(listener.port()) + R"(
local client = Singleton_ZeRedido_NetClient.Instance
local tries = 0
local function connect()
  tries = tries + 1
  local began = Engine.Time.realTime
  local started = client:ConnectService('127.0.0.1', PORT, function() print('connected?!') end, function()
    local took = Engine.Time.realTime - began
    print(string.format('try %d failed after %.1f s, socket error %d', tries, took, client:GetSocketError()))
    if tries < 2 then connect() else Engine.Application.Quit() end
  end)
  print('try ' .. tries .. ' started: ' .. tostring(started))
end
function Main()
  print('default connect time-out: ' .. client.connectTimeout)
  client.connectTimeout = 0.5
  connect()
end
)"}});
    ChildProcess run(game.command({"--frames", "900"}));
    ASSERT_EQ(run.waitForExit(30s), 0) << run.output();
    const std::string& out = run.output();
    EXPECT_NE(out.find("INFO default connect time-out: 10\n"), std::string::npos) << out;
    for (const char* line : {"INFO try 1 started: true\n", "INFO try 1 failed after 0.5 s, socket error 110\n",
                             "INFO try 2 started: true\n", "INFO try 2 failed after 0.5 s, socket error 110\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    EXPECT_EQ(out.find("connected?!"), std::string::npos) << out;
    EXPECT_EQ(out.find("references still held"), std::string::npos) << out;
}

} // namespace
