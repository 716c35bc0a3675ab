// The whole application: one idle frame (the server connection up and quiet, the HTTP client and
// the asset scheduler idle, the scripts running) against one non-blocking receive that finds
// nothing; and start-up, from process start to the scripts' Main, against starting LuaJIT alone.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "BenchFolder.h"
#include "RatioSummary.h"
#include "net/NetClient.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiTransform.h"
#include "startup/ClientProxy.h"
#include "startup/LuaClient.h"
#include "startup/EngineSetup.h"
#include "startup/LuaConst.h"

extern char** environ;

namespace {

// A server that accepts one connection and keeps it open, sending nothing.
class QuietServer {
public:
    QuietServer() : acceptor_(context_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        thread_ = std::thread([this] {
            // The acceptor may be closed before a client came (a run of one short iteration).
            std::error_code closed;
            acceptor_.accept(peer_, closed);
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }
    ~QuietServer() {
        stop_ = true;
        std::error_code ignored;
        acceptor_.close(ignored);
        thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }

private:
    asio::io_context context_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket peer_{context_};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// ---- the idle frame ----

// The first scene as the runner builds it (the start-up object and the canvas with its window
// layers), the built-in texts and an empty dependency manifest, and scripts whose Main connects to
// the quiet server.
class IdleApplication {
public:
    explicit IdleApplication(int port) : folder_("gc-app-bench") {
        engine::Log::setConsole(false);
        folder_.write("builtin/version.txt", "1.0.0\n");
        folder_.write("builtin/files.txt", "data/data|abc|10\n");
        bundle::BundleWriter manifest("data");
        manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson({}));
        folder_.write("builtin/data/.keep", "");
        manifest.writeFile(folder_.path() + "/builtin/data/data");
        folder_.write("persistent/Android/Lua/Main.lua",
                      "connected = false\n"
                      "function Main()\n"
                      "  Singleton_ZeRedido_NetClient.GetInstance():ConnectService('127.0.0.1', " +
                          std::to_string(port) +
                          ", function() connected = true end, function() end)\n"
                          "end\n");
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{folder_.path() + "/persistent", folder_.path() + "/builtin", folder_.path() + "/app"});
        startup::EngineSetup::install(*engine_);
        startup::LuaConst::of(*engine_).zip = false;
        engine_->createObject("GameManager")->addComponent<startup::ClientProxy>();
        engine::GameObject* canvas = engine_->createObject("Canvas", std::make_unique<ui::UiTransform>());
        canvas->addComponent<ui::CanvasScaler>();
        canvas->addComponent<ui::Canvas>();
        for (const char* layer : {"layer1", "layer2", "layer3"}) {
            engine_->createObject(layer, std::make_unique<ui::UiTransform>())
                ->transform()
                ->setParent(canvas->transform(), false);
        }
        // The connect completes on the transport's thread: wait for it by the wall clock, which a
        // loaded machine stretches, rather than by a count of frames, which it does not.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!connected() && std::chrono::steady_clock::now() < deadline) step();
        if (!connected()) throw std::runtime_error("the scripts did not connect within 20 s");
        for (int frame = 0; frame < 10; ++frame) step();
    }
    ~IdleApplication() {
        engine_.reset();
        engine::Log::setConsole(true);
    }
    void step() { engine_->step(1.0 / 60); }
    engine::Engine& engine() { return *engine_; }

private:
    bool connected() const {
        lua::LuaState* state = startup::LuaClient::GetMainState(*engine_);
        return state && state->eval<bool>("return connected");
    }
    BenchFolder folder_;
    std::unique_ptr<engine::Engine> engine_;
};

void BM_IdleApplicationFrame(benchmark::State& state) {
    QuietServer server;
    IdleApplication app(server.port());
    for (auto _ : state) app.step();
    net::NetClient::GetInstance(app.engine()).Disconnect();
}
BENCHMARK(BM_IdleApplicationFrame);

// The baseline: one receive on an idle connected socket that returns at once with nothing.
void BM_NonBlockingRecvEagain(benchmark::State& state) {
    QuietServer server;
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())));
    char buffer[4096];
    for (auto _ : state) {
        const ssize_t got = ::recv(socket.native_handle(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got >= 0 || errno != EAGAIN) state.SkipWithError("the idle socket did not report EAGAIN");
    }
}
BENCHMARK(BM_NonBlockingRecvEagain);

// ---- start-up ----

// A child process whose standard error the parent reads.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err_ = fds[0];
        if (spawned != 0) {
            ::close(err_);
            throw std::runtime_error("cannot start " + args[0]);
        }
    }
    ~Child() {
        ::close(err_);
        if (pid_ > 0) waitForExit();
    }
    // Reads standard error until `text` appears (true) or the stream ends (false).
    bool waitForText(const std::string& text) {
        std::string seen;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(err_, buffer, sizeof buffer);
            if (got <= 0) return false;
            seen.append(buffer, static_cast<std::size_t>(got));
            if (seen.find(text) != std::string::npos) return true;
        }
    }
    // Waits for the exit; returns the child's peak resident set in bytes.
    double waitForExit() {
        int status = 0;
        rusage usage{};
        ::wait4(pid_, &status, 0, &usage);
        pid_ = -1;
        return static_cast<double>(usage.ru_maxrss) * 1024;
    }

private:
    pid_t pid_ = -1;
    int err_ = -1;
};

// Runs examples/hello for 30 frames with these options; times process start to its Main and
// reports the peak resident set of the whole run (`peak_rss_mb`).
void startToMain(benchmark::State& state, const std::vector<std::string>& extra) {
    BenchFolder persistent("gc-startup-bench");
    std::vector<std::string> args{GC_GAMECLIENT_PATH, "--builtin", GC_HELLO_BUILTIN, "--persistent", persistent.path(),
                                  "--frames",         "30"};
    args.insert(args.end(), extra.begin(), extra.end());
    double peak = 0;
    for (auto _ : state) {
        Child child(args);
        if (!child.waitForText("hello from Main.lua")) state.SkipWithError("examples/hello's Main did not run");
        state.PauseTiming();
        peak = std::max(peak, child.waitForExit());
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = peak / (1024 * 1024);
}

// Process start to examples/hello's Main, as a user runs it: frames in real time.
void BM_StartupToMain(benchmark::State& state) { startToMain(state, {}); }
BENCHMARK(BM_StartupToMain)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with fixed steps, which never wait for the clock.
void BM_StartupToMainFixedSteps(benchmark::State& state) { startToMain(state, {"--fixed-delta", "0.016"}); }
BENCHMARK(BM_StartupToMainFixedSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupToMainWithoutJvm(benchmark::State& state) {
    startToMain(state, {"--fixed-delta", "0.016", "--jvm", "none"});
}
BENCHMARK(BM_StartupToMainWithoutJvm)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: LuaJIT's own interpreter started on an empty chunk, until it has exited.
void BM_LuajitEmptyChunk(benchmark::State& state) {
    if (std::string(GC_LUAJIT_PATH).empty()) {
        state.SkipWithError("no luajit executable was found at configure time");
        return;
    }
    for (auto _ : state) {
        Child child({GC_LUAJIT_PATH, "-e", ""});
        child.waitForExit();
    }
}
BENCHMARK(BM_LuajitEmptyChunk)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_IdleApplicationFrame", "BM_NonBlockingRecvEagain", "<= 1.5");
    RatioSummary::compare("BM_StartupToMain/real_time", "BM_LuajitEmptyChunk/real_time", "<= 5");
    RatioSummary::compare("BM_StartupToMainFixedSteps/real_time", "BM_LuajitEmptyChunk/real_time", "<= 5");
    RatioSummary::compare("BM_StartupToMainWithoutJvm/real_time", "BM_LuajitEmptyChunk/real_time");
    return RatioSummary::run(argc, argv);
}
