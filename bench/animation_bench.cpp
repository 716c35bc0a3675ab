// One frame of 1,000 objects each playing a clip of three curves on its position (cubic, linear
// and cubic keys every quarter second, repeating), against a hand-written loop evaluating the
// same keys into the same transforms in the same frame stage; and the same clip played as the one
// state of a state graph, for what a state player adds per object. All run inside engine frames,
// so the frame's own cost is in each.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "RatioSummary.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/ClipRunner.h"
#include "platform/animation/StatePlayer.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/MotionClip.h"
#include "platform/bundle/StateGraph.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace {

using bundle::KeyCurve;

constexpr int kObjects = 1000;
constexpr double kFrame = 1.0 / 60;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-animation-bench").string();
    return {dir, dir, dir};
}

// Nine keys a curve over two seconds.
std::string clipText() {
    std::string text = "end repeat\n";
    const char* curves[] = {"curve Transform.localPosition.x cubic\n", "curve Transform.localPosition.y linear\n",
                            "curve Transform.localPosition.z cubic\n"};
    for (int c = 0; c < 3; ++c) {
        text += curves[c];
        for (int k = 0; k <= 8; ++k) {
            text += std::to_string(k * 0.25) + " " + std::to_string(std::sin(k * 0.7 + c) * (c + 1)) + "\n";
        }
    }
    return text;
}

std::shared_ptr<bundle::MotionClip> theClip() { return bundle::MotionClip::parse("bob.clip", "bench", clipText()); }

// The objects start a hundredth of a second apart, so their keys are not all the same.
void spread(engine::Engine& e) {
    for (int i = 0; i < 5; ++i) e.step(kFrame);
}

void BM_ClipPlayers(benchmark::State& state) {
    engine::Engine e(benchConfig());
    animation::ClipRunner::install(e);
    const auto clip = theClip();
    for (int i = 0; i < kObjects; ++i) {
        auto* player = e.createObject("o")->addComponent<animation::ClipPlayer>();
        player->addClip(clip).setTime(i * 0.01);
        player->play("bob");
    }
    spread(e);
    for (auto _ : state) e.step(kFrame);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ClipPlayers);

// What a hand-written animation keeps per object: its transform, its time and where each curve was.
struct Hand {
    engine::Transform* transform;
    double time;
    std::uint32_t segment[3];
};

float evaluate(const std::vector<KeyCurve::Key>& keys, double t, std::uint32_t& i) {
    while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
    while (i > 0 && keys[i].time > t) --i;
    if (i + 1 >= keys.size()) return keys.back().value;
    const KeyCurve::Key& a = keys[i];
    const KeyCurve::Key& b = keys[i + 1];
    const double span = b.time - a.time;
    const double u = (t - a.time) / span;
    if (a.interpolation == bundle::Interpolation::Linear) return static_cast<float>(a.value + (b.value - a.value) * u);
    const double u2 = u * u;
    const double u3 = u2 * u;
    return static_cast<float>((2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.slopeOut +
                              (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * span * b.slopeIn);
}

void BM_HandLoopCurves(benchmark::State& state) {
    engine::Engine e(benchConfig());
    const auto clip = theClip();
    const double length = clip->length();
    std::vector<Hand> hands;
    for (int i = 0; i < kObjects; ++i) hands.push_back({e.createObject("o")->transform(), i * 0.01, {0, 0, 0}});
    e.addFrameHook(engine::FrameStage::AfterUpdate, [&] {
        const double dt = e.time().deltaTime();
        for (Hand& h : hands) {
            h.time += dt;
            if (h.time >= length) h.time -= length;
            const auto& c = clip->curves();
            h.transform->setLocalPosition({evaluate(c[0].keys, h.time, h.segment[0]),
                                           evaluate(c[1].keys, h.time, h.segment[1]),
                                           evaluate(c[2].keys, h.time, h.segment[2])});
        }
    });
    spread(e);
    for (auto _ : state) e.step(kFrame);
    benchmark::DoNotOptimize(hands.front().transform->localPosition());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_HandLoopCurves);

// The clip as the only state of a graph with a transition that never holds, in a bundle of
// its own.
void BM_StatePlayers(benchmark::State& state) {
    engine::Engine e(benchConfig());
    bundle::BundleRegistry::install(e);
    animation::ClipRunner::install(e);
    bundle::BundleWriter writer("bench");
    writer.add("bob.clip", clipText());
    writer.add("bob.states", "number speed 0\nstate bob bob\nstate rest\nfrom bob to rest when speed > 1\n");
    const auto opened = bundle::BundleRegistry::of(e)->add(bundle::AssetBundle::loadFromMemory(writer.toBytes()));
    const auto graph = opened->loadAsset<bundle::StateGraph>("bob.states");
    for (int i = 0; i < kObjects; ++i) {
        e.createObject("o")->addComponent<animation::StatePlayer>()->setGraph(graph);
    }
    spread(e);
    for (auto _ : state) e.step(kFrame);
    state.SetItemsProcessed(state.iterations() * kObjects);
    opened->unload(true);
}
BENCHMARK(BM_StatePlayers);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_ClipPlayers", "BM_HandLoopCurves", "<= 1.5");
    RatioSummary::compare("BM_StatePlayers", "BM_ClipPlayers");
    return RatioSummary::run(argc, argv);
}
