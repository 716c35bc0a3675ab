// The edit-run loop's cost to a game: one frame of a game's scripts (beat listeners, coroutines
// stepping frame by frame, framework calls by name as server messages make them) with no profile
// taken and no debugger (the frame a player gets; docs/benchmarks.md holds it beside the same
// frame built from the tree before the profiler and the debugger), the same frame while a profile
// is taken and written, and one scope of the trace against the two clock reads it is made of.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <string>
#include <vector>

#include "RatioSummary.h"
#include "ScriptHostBed.h"
#include "startup/LuaClient.h"

#if __has_include("platform/engine/Trace.h")
#include "platform/engine/Trace.h"
#include "platform/engine/TraceFile.h"
#define GC_BENCH_TRACE 1
#endif

namespace {

constexpr int kListeners = 50;
constexpr int kCoroutines = 200;
constexpr int kMessages = 10;

std::string gameMain() {
    return "work, received = 0, 0\n"
           "function onMessage(id, body) received = received + id + #body end\n"
           "function Main()\n"
           "  for i = 1, " +
           std::to_string(kListeners) +
           " do UpdateBeat:Add(function(dt) work = work + dt end) end\n"
           "  LateUpdateBeat:Add(function() work = work + 1 end)\n"
           "  for i = 1, " +
           std::to_string(kCoroutines) +
           " do\n"
           "    coroutine.start(function() while true do coroutine.step() work = work + 1 end end)\n"
           "  end\n"
           "end\n";
}

void gameFrame(ScriptHostBed& bed, const std::vector<core::ScriptValue>& message) {
    for (int i = 0; i < kMessages; ++i) bed.host().CallLuaFunc("onMessage", message);
    bed.frame();
}

const std::vector<core::ScriptValue> kMessage{core::ScriptValue(std::int32_t{7}),
                                              core::ScriptValue(std::string("body"))};

void BM_GameFrame(benchmark::State& s) {
    ScriptHostBed bed(gameMain());
    for (int i = 0; i < 3; ++i) gameFrame(bed, kMessage);
    for (auto _ : s) gameFrame(bed, kMessage);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

#ifdef GC_BENCH_TRACE
// The runner's --profile: every frame's events taken and written to the trace file.
void BM_GameFrameProfiled(benchmark::State& s) {
    ScriptHostBed bed(gameMain());
    engine::Trace& trace = bed.engine().trace();
    engine::TraceFile file("/dev/null");
    trace.start();
    for (int i = 0; i < 3; ++i) gameFrame(bed, kMessage);
    file.write(trace.takeEvents());
    std::size_t scopes = 0;
    for (auto _ : s) {
        gameFrame(bed, kMessage);
        const std::vector<engine::Trace::Event> events = trace.takeEvents();
        scopes += events.size();
        file.write(events);
    }
    trace.stop();
    s.counters["scopes_per_frame"] = static_cast<double>(scopes) / static_cast<double>(s.iterations());
}
BENCHMARK(BM_GameFrameProfiled)->Unit(benchmark::kMicrosecond);

constexpr int kScopes = 1000;

void BM_TraceScope(benchmark::State& s) {
    engine::Trace trace;
    trace.start();
    for (auto _ : s) {
        for (int i = 0; i < kScopes; ++i) const engine::TraceScope scope(trace, "bench", "scope");
        benchmark::DoNotOptimize(trace.takeEvents());
    }
    s.SetItemsProcessed(s.iterations() * kScopes);
}
BENCHMARK(BM_TraceScope);

// What a scope cannot do without: the clock read at its start and at its end.
void BM_ClockReadPair(benchmark::State& s) {
    for (auto _ : s) {
        for (int i = 0; i < kScopes; ++i) {
            benchmark::DoNotOptimize(std::chrono::steady_clock::now());
            benchmark::DoNotOptimize(std::chrono::steady_clock::now());
        }
    }
    s.SetItemsProcessed(s.iterations() * kScopes);
}
BENCHMARK(BM_ClockReadPair);

// Off, a scope is a test of the trace's flag.
void BM_TraceScopeOff(benchmark::State& s) {
    engine::Trace trace;
    for (auto _ : s) {
        for (int i = 0; i < kScopes; ++i) const engine::TraceScope scope(trace, "bench", "scope");
        benchmark::DoNotOptimize(trace);
    }
    s.SetItemsProcessed(s.iterations() * kScopes);
}
BENCHMARK(BM_TraceScopeOff);
#endif

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_GameFrameProfiled", "BM_GameFrame");
    RatioSummary::compare("BM_TraceScope", "BM_ClockReadPair");
    return RatioSummary::run(argc, argv);
}
