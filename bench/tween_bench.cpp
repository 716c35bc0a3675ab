// One frame with 1,000 or 10,000 running tweens of a 3D vector, against a hand-written loop doing
// the same interpolation (OutQuad, component by component) in the same frame hook stage. Only the
// tween work is timed: the engine's own frame around it is left out, through two hooks that take
// the time just before and just after the runner's pass (hooks of one stage run in the order they
// were added), and the same two around the hand loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "RatioSummary.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenRunner.h"

namespace {

using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;
// Long enough that no tween ends while the benchmark runs.
constexpr double kDuration = 100000;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-tween-bench").string();
    return {dir, dir, dir};
}

Vector3 endOf(int i) { return {float(i), float(i) * 0.5f, -float(i)}; }

// What a hand-written animation keeps per value: where it started, where it goes, for how long.
struct Motion {
    Vector3 start;
    Vector3 end;
    double elapsed = 0;
};

Vector3 outQuadLerp(const Motion& m) {
    const double t = m.elapsed / kDuration;
    const double e = t * (2 - t);
    return {float(m.start.x + (double(m.end.x) - m.start.x) * e), float(m.start.y + (double(m.end.y) - m.start.y) * e),
            float(m.start.z + (double(m.end.z) - m.start.z) * e)};
}

// An engine whose AfterUpdate work between the two timing hooks is what a benchmark measures:
// `install` adds that work (the tween runner, or the hand loop's hook) between them.
class TimedEngine {
public:
    explicit TimedEngine(const std::function<void(engine::Engine&)>& install) : engine_(benchConfig()) {
        engine_.addFrameHook(engine::FrameStage::AfterUpdate, [this] { began_ = Clock::now(); });
        install(engine_);
        engine_.addFrameHook(engine::FrameStage::AfterUpdate, [this] { spent_ = Clock::now() - began_; });
    }
    engine::Engine& engine() { return engine_; }
    // Runs frames while the benchmark wants them, reporting the timed stretch of each.
    void run(benchmark::State& state) {
        engine_.step(kFrame);
        for (auto _ : state) {
            engine_.step(kFrame);
            state.SetIterationTime(std::chrono::duration<double>(spent_).count());
        }
    }

private:
    engine::Engine engine_;
    Clock::time_point began_;
    Clock::duration spent_{};
};

// ---- on transforms: the shortcut against a loop over the same transforms ----

void BM_TweenTransforms(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TimedEngine timed([](engine::Engine& e) { tween::TweenRunner::install(e); });
    engine::Engine& e = timed.engine();
    for (int i = 0; i < count; ++i) tween::moveLocalTo(e.createObject("o")->transform(), endOf(i), kDuration);
    timed.run(state);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenTransforms)->Arg(1000)->Arg(10000)->UseManualTime();

void BM_HandLoopTransforms(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<std::pair<engine::Transform*, Motion>> moving;
    TimedEngine timed([&](engine::Engine& e) {
        e.addFrameHook(engine::FrameStage::AfterUpdate, [&moving, &e] {
            const double dt = e.time().deltaTime();
            for (auto& [transform, motion] : moving) {
                motion.elapsed += dt;
                transform->setLocalPosition(outQuadLerp(motion));
            }
        });
    });
    engine::Engine& e = timed.engine();
    for (int i = 0; i < count; ++i) moving.push_back({e.createObject("o")->transform(), {{}, endOf(i)}});
    timed.run(state);
    benchmark::DoNotOptimize(moving.front().first->localPosition());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HandLoopTransforms)->Arg(1000)->Arg(10000)->UseManualTime();

// ---- on plain values: getter/setter tweens against a loop over an array ----

void BM_TweenValues(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TimedEngine timed([](engine::Engine& e) { tween::TweenRunner::install(e); });
    std::vector<Vector3> values(static_cast<std::size_t>(count));
    auto& runner = tween::TweenRunner::of(timed.engine());
    for (int i = 0; i < count; ++i) {
        Vector3* v = &values[static_cast<std::size_t>(i)];
        runner.to<Vector3>([v] { return *v; }, [v](Vector3 x) { *v = x; }, endOf(i), kDuration);
    }
    timed.run(state);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TweenValues)->Arg(1000)->Arg(10000)->UseManualTime();

void BM_HandLoopValues(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<Vector3> values(static_cast<std::size_t>(count));
    std::vector<Motion> motions;
    for (int i = 0; i < count; ++i) motions.push_back({{}, endOf(i)});
    TimedEngine timed([&](engine::Engine& e) {
        e.addFrameHook(engine::FrameStage::AfterUpdate, [&values, &motions, &e] {
            const double dt = e.time().deltaTime();
            for (std::size_t i = 0; i < motions.size(); ++i) {
                motions[i].elapsed += dt;
                values[i] = outQuadLerp(motions[i]);
            }
        });
    });
    timed.run(state);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HandLoopValues)->Arg(1000)->Arg(10000)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    for (const char* n : {"1000", "10000"}) {
        const std::string size = std::string("/") + n + "/manual_time";
        RatioSummary::compare("BM_TweenTransforms" + size, "BM_HandLoopTransforms" + size, "<= 1.5");
        RatioSummary::compare("BM_TweenValues" + size, "BM_HandLoopValues" + size, "<= 1.5");
    }
    return RatioSummary::run(argc, argv);
}
