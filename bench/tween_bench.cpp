// One frame with 1,000 running tweens of a 3D vector, against a hand-written loop doing the same
// interpolation (OutQuad, component by component) in the same frame hook stage. Both run inside
// engine frames, so the frame's own cost is in both.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenRunner.h"

namespace {

using engine::Vector3;

constexpr int kTweens = 1000;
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

// ---- on transforms: the shortcut against a loop over the same transforms ----

void BM_TweenTransforms(benchmark::State& state) {
    engine::Engine e(benchConfig());
    for (int i = 0; i < kTweens; ++i) tween::moveLocalTo(e.createObject("o")->transform(), endOf(i), kDuration);
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenTransforms);

void BM_HandLoopTransforms(benchmark::State& state) {
    engine::Engine e(benchConfig());
    std::vector<std::pair<engine::Transform*, Motion>> moving;
    for (int i = 0; i < kTweens; ++i) moving.push_back({e.createObject("o")->transform(), {{}, endOf(i)}});
    e.addFrameHook(engine::FrameStage::AfterUpdate, [&] {
        const double dt = e.time().deltaTime();
        for (auto& [transform, motion] : moving) {
            motion.elapsed += dt;
            transform->setLocalPosition(outQuadLerp(motion));
        }
    });
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
    benchmark::DoNotOptimize(moving.front().first->localPosition());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_HandLoopTransforms);

// ---- on plain values: getter/setter tweens against a loop over an array ----

void BM_TweenValues(benchmark::State& state) {
    engine::Engine e(benchConfig());
    std::vector<Vector3> values(kTweens);
    auto& runner = tween::TweenRunner::of(e);
    for (int i = 0; i < kTweens; ++i) {
        Vector3* v = &values[static_cast<std::size_t>(i)];
        runner.to<Vector3>([v] { return *v; }, [v](Vector3 x) { *v = x; }, endOf(i), kDuration);
    }
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenValues);

void BM_HandLoopValues(benchmark::State& state) {
    engine::Engine e(benchConfig());
    std::vector<Vector3> values(kTweens);
    std::vector<Motion> motions;
    for (int i = 0; i < kTweens; ++i) motions.push_back({{}, endOf(i)});
    e.addFrameHook(engine::FrameStage::AfterUpdate, [&] {
        const double dt = e.time().deltaTime();
        for (std::size_t i = 0; i < motions.size(); ++i) {
            motions[i].elapsed += dt;
            values[i] = outQuadLerp(motions[i]);
        }
    });
    e.step(kFrame);
    for (auto _ : state) e.step(kFrame);
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_HandLoopValues);

} // namespace

BENCHMARK_MAIN();
