// What a game's test costs: BM_FreshTest runs one test of a small game as `gameclient test` runs
// each (a new engine with the framework's services, the first scene, the start-up frames, the
// game's Main, the kit and the test file, one frame of the test's own, then the teardown); its
// baseline BM_BareStateAndFrame makes a bare Lua state with its standard libraries and runs one
// frame of a bare engine. BM_FiftyTests runs `gameclient test` over fifty such tests, the tree's
// build included, as a user runs it.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <lua.hpp>
#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "RatioSummary.h"
#include "SourceRun.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "testkit/TestCase.h"

extern char** environ;

namespace {

// A game whose Main puts a panel with a label into layer1, and `files` test files of ten tests.
class BenchGame {
public:
    explicit BenchGame(int files) : folder_("gc-testkit-bench") {
        folder_.write("game/lua/Main.lua",
                      "function Main()\n"
                      "  local o = Engine.GameObject.NewWithTransform('Panel', 'UiTransform', {sizeDelta = "
                      "Vector2.New(400, 100)})\n"
                      "  o.transform:SetParent(Engine.GameObject.Find('Canvas').transform:Find('layer1'), false)\n"
                      "  o:AddComponent('Text', {text = 'ready'})\n"
                      "end\n");
        folder_.write("game/things/readme.txt", "a bundle so that the tree builds one\n");
        for (int f = 0; f < files; ++f) {
            std::string tests;
            for (int t = 0; t < 10; ++t) {
                tests += "test(\"test " + std::to_string(t) + "\", function(t)\n"
                         "    t:step(1)\n"
                         "    t:expectText(\"Canvas/layer1/Panel\", \"ready\")\n"
                         "end)\n";
            }
            folder_.write("game/lua/bench/File" + std::to_string(f) + "_test.lua", tests);
        }
    }
    std::string root() const { return folder_.path() + "/game"; }
    std::string scratch() const { return folder_.path() + "/scratch"; }

private:
    BenchFolder folder_;
};

void BM_FreshTest(benchmark::State& s) {
    engine::Log::setConsole(false);
    const BenchGame game(1);
    const SourceRun built(game.root());
    testkit::GameSetup base;
    base.sourceDir = game.root();
    base.builtinDir = built.builtinDir();
    base.fonts = std::make_shared<desktop::FontLibrary>();
    const testkit::TestPlace place{game.root(), "bench/File0_test.lua", false};
    const auto all = [](const std::string&) { return true; };
    long failed = 0;
    for (auto _ : s) {
        const testkit::TestOutcome outcome = testkit::TestCase::run(base, place, 0, all, 100, game.scratch());
        failed += !outcome.result || !outcome.result->passed();
    }
    if (failed) s.SkipWithError("the benchmark's test failed");
    engine::Log::setConsole(true);
}
BENCHMARK(BM_FreshTest)->Unit(benchmark::kMillisecond);

void BM_BareStateAndFrame(benchmark::State& s) {
    engine::Log::setConsole(false);
    const BenchFolder folder("gc-testkit-bare");
    for (auto _ : s) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        engine::Engine engine(engine::EngineConfig{folder.path() + "/p", folder.path() + "/b", folder.path() + "/a"});
        engine.step(1.0 / 60);
        lua_close(L);
    }
    engine::Log::setConsole(true);
}
BENCHMARK(BM_BareStateAndFrame)->Unit(benchmark::kMillisecond);

int spawnAndWait(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("gameclient cannot be started");
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_FiftyTests(benchmark::State& s) {
    const BenchGame game(5);
    for (auto _ : s) {
        if (spawnAndWait({GC_GAMECLIENT_PATH, "test", game.root()}) != 0) s.SkipWithError("a test failed");
    }
}
BENCHMARK(BM_FiftyTests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_FreshTest", "BM_BareStateAndFrame", "BM_FreshTest under 20 ms");
    return RatioSummary::run(argc, argv);
}
