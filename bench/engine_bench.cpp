// Cost of one engine frame with many per-frame handlers, and with many tasks each waiting a frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ScriptComponent.h"

namespace {

// Times Engine::step on a scene built before the timed loop, so creating objects and starting
// tasks stay out of the figures. One run loads the frame with 1,000 components that override
// update, the other with 10,000 coroutines that wait again each time they resume.
class Ticker : public engine::ScriptComponent {
public:
    void update() override { ++ticks; }
    long ticks = 0;
};

class TaskHost : public engine::ScriptComponent {};

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-engine-bench").string();
    return {dir, dir, dir};
}

void BM_FrameWith1000Updaters(benchmark::State& state) {
    engine::Engine e(benchConfig());
    for (int i = 0; i < 1000; ++i) e.createObject("o")->addComponent<Ticker>();
    // One untimed frame first, so that any work particular to the first frame is not measured.
    e.step(0.016);
    for (auto _ : state) e.step(0.016);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Updaters);

engine::Task waitFramesForever() {
    // The loop has no exit, so a resumed task waits again and the load does not shrink between
    // frames.
    for (;;) co_await engine::NextFrame{};
}

void BM_FrameWith10000TasksWaitingOneFrame(benchmark::State& state) {
    engine::Engine e(benchConfig());
    auto* host = e.createObject("host")->addComponent<TaskHost>();
    for (int i = 0; i < 10000; ++i) host->startTask(waitFramesForever());
    e.step(0.016);
    for (auto _ : state) e.step(0.016);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10000TasksWaitingOneFrame);

} // namespace

BENCHMARK_MAIN();
