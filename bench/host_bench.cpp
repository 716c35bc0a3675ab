// The script host's calls into Lua as the framework makes them, each beside the raw Lua C API
// doing the same work in the same state: a global function called by name (CallLuaFunc), a frame
// of beat listeners and script coroutines waiting on the engine's clock (against resuming the same
// number of coroutines from C), and adding beat listeners.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <vector>

#include "RatioSummary.h"
#include "ScriptHostBed.h"
#include "startup/LuaClient.h"

namespace {

void check(lua_State* L, int status) {
    if (status != 0) throw std::runtime_error(lua_tostring(L, -1));
}

// ---- a global function by name ----

const char* const onEventMain = "total = 0 function onEvent(a, b) total = total + a + #b end function Main() end";

void BM_CallLuaFuncByName(benchmark::State& s) {
    ScriptHostBed bed(onEventMain);
    const std::vector<core::ScriptValue> args{core::ScriptValue(std::int32_t{1}), core::ScriptValue(std::string("2"))};
    const std::string name = "onEvent";
    for (auto _ : s) bed.host().CallLuaFunc(name, args);
}
BENCHMARK(BM_CallLuaFuncByName);

void BM_RawCallByName(benchmark::State& s) {
    ScriptHostBed bed(onEventMain);
    lua_State* L = bed.L();
    const std::string two = "2";
    for (auto _ : s) {
        lua_getglobal(L, "onEvent");
        lua_pushnumber(L, 1);
        lua_pushlstring(L, two.data(), two.size());
        check(L, lua_pcall(L, 2, 0, 0));
    }
}
BENCHMARK(BM_RawCallByName);

// ---- a frame of beat listeners and script coroutines ----

constexpr int kListeners = 1000;

// Main starts `coroutines` coroutines, half stepping a frame at a time, half waiting a little game
// time (less than a frame), and adds `listeners` UpdateBeat listeners.
std::string coroutineMain(int coroutines, int listeners) {
    return "beats, steps, waits = 0, 0, 0\n"
           "function Main()\n"
           "  for i = 1, " + std::to_string(listeners) + " do UpdateBeat:Add(function(dt) beats = beats + 1 end) end\n"
           "  for i = 1, " + std::to_string(coroutines) + " do\n"
           "    if i % 2 == 0 then\n"
           "      coroutine.start(function() while true do coroutine.step() steps = steps + 1 end end)\n"
           "    else\n"
           "      coroutine.start(function() while true do coroutine.wait(0.001) waits = waits + 1 end end)\n"
           "    end\n"
           "  end\n"
           "end\n";
}

void frameOfCoroutines(benchmark::State& s, int listeners) {
    const int coroutines = static_cast<int>(s.range(0));
    ScriptHostBed bed(coroutineMain(coroutines, listeners));
    for (int i = 0; i < 3; ++i) bed.frame();
    for (auto _ : s) bed.frame();
    // Every coroutine went on once per frame.
    lua_getglobal(bed.L(), "steps");
    lua_getglobal(bed.L(), "waits");
    const double resumed = lua_tonumber(bed.L(), -1) + lua_tonumber(bed.L(), -2);
    lua_pop(bed.L(), 2);
    s.counters["resumes_per_frame"] = resumed / static_cast<double>(s.iterations() + 3);
    s.SetItemsProcessed(s.iterations() * coroutines);
}

void BM_FrameWithListenersAndCoroutines(benchmark::State& s) { frameOfCoroutines(s, kListeners); }
BENCHMARK(BM_FrameWithListenersAndCoroutines)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithCoroutines(benchmark::State& s) { frameOfCoroutines(s, 0); }
BENCHMARK(BM_FrameWithCoroutines)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The raw cost of the same coroutines: each resumed from C once per "frame" and yielding at once.
void BM_RawResumeYield(benchmark::State& s) {
    const int coroutines = static_cast<int>(s.range(0));
    ScriptHostBed bed("function Main() end");
    lua_State* L = bed.L();
    bed.run("raw = {} for i = 1, " + std::to_string(coroutines) +
            " do raw[i] = coroutine.create(function() while true do coroutine.yield() end end) end");
    std::vector<lua_State*> threads;
    lua_getglobal(L, "raw");
    for (int i = 1; i <= coroutines; ++i) {
        lua_rawgeti(L, -1, i);
        threads.push_back(lua_tothread(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    for (auto _ : s) {
        for (lua_State* co : threads) {
            if (lua_resume(co, 0) != LUA_YIELD) throw std::runtime_error("the raw coroutine ended");
        }
    }
    s.SetItemsProcessed(s.iterations() * coroutines);
}
BENCHMARK(BM_RawResumeYield)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// ---- adding beat listeners ----

void BM_EventAdd(benchmark::State& s) {
    ScriptHostBed bed("function Main() end");
    lua_State* L = bed.L();
    bed.run("function addListeners(n) local e = event('bench') local f = function() end "
            "for i = 1, n do e:Add(f) end return e end");
    for (auto _ : s) {
        lua_getglobal(L, "addListeners");
        lua_pushinteger(L, s.range(0));
        check(L, lua_pcall(L, 1, 0, 0));
    }
    s.SetItemsProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_EventAdd)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// The raw baseline: the same listener records appended to a plain Lua list.
void BM_RawListAppend(benchmark::State& s) {
    ScriptHostBed bed("function Main() end");
    lua_State* L = bed.L();
    bed.run("function appendRecords(n) local list = {} local f = function() end "
            "for i = 1, n do list[#list + 1] = {func = f} end return list end");
    for (auto _ : s) {
        lua_getglobal(L, "appendRecords");
        lua_pushinteger(L, s.range(0));
        check(L, lua_pcall(L, 1, 0, 0));
    }
    s.SetItemsProcessed(s.iterations() * s.range(0));
}
BENCHMARK(BM_RawListAppend)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_CallLuaFuncByName", "BM_RawCallByName", "<= 1.3");
    RatioSummary::compare("BM_FrameWithListenersAndCoroutines/10000", "BM_RawResumeYield/10000", "<= 3");
    for (const char* n : {"1000", "10000", "20000"}) {
        RatioSummary::compare(std::string("BM_FrameWithCoroutines/") + n, std::string("BM_RawResumeYield/") + n,
                              "<= 3");
    }
    // Flat per coroutine: the per-coroutine cost at 20,000 over the one at 1,000.
    RatioSummary::compare("BM_FrameWithCoroutines/20000", "BM_FrameWithCoroutines/1000", "~ 1 (flat)", 20000, 1000);
    // Linear: the per-listener cost of 16,000 adds over that of 1,000 adds.
    RatioSummary::compare("BM_EventAdd/16000", "BM_EventAdd/1000", "~ 1 (linear)", 16000, 1000);
    RatioSummary::compare("BM_EventAdd/16000", "BM_RawListAppend/16000");
    return RatioSummary::run(argc, argv);
}
