// Cost of rendering one 60 fps frame of sound (800 sample frames at 48 kHz, stereo) on the
// loopback device: with 32 sources playing, beside the same frame with none playing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "TestMedia.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/SoundSource.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/Engine.h"

namespace {

constexpr double frameSeconds = 1.0 / 60;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-audio-bench").string();
    return {dir, dir, dir};
}

// A second of a tone: mono at 44.1 kHz (resampled, placed at the centre) or stereo at 48 kHz
// (straight to the outputs), the two kinds a game's effects and music come in.
std::shared_ptr<bundle::SoundClip> tone(int channels, int rate, double hz) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < rate; ++i) {
        const auto v = static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * hz * i / rate));
        for (int c = 0; c < channels; ++c) samples.push_back(v);
    }
    return bundle::SoundClip::decode("tone.wav", "bench", testmedia::wav(channels, rate, samples));
}

// An engine with a rendering sound device and `count` looping sources, half mono and half stereo.
struct Scene {
    explicit Scene(int count) : engine(benchConfig()), device(audio::SoundDevice::install(engine)) {
        clips = {tone(1, 44100, 440), tone(2, 48000, 660)};
        for (int i = 0; i < count; ++i) {
            auto* source = engine.createObject("s")->addComponent<audio::SoundSource>();
            source->setClip(clips[static_cast<std::size_t>(i % 2)]);
            source->setLoop(true);
            source->setVolume(0.5f);
            source->play();
        }
        engine.step(frameSeconds);  // buffers made, every source started
    }
    engine::Engine engine;
    audio::SoundDevice& device;
    std::vector<std::shared_ptr<bundle::SoundClip>> clips;
};

void renderFrames(benchmark::State& state, Scene& scene) {
    for (auto _ : state) scene.device.renderSeconds(frameSeconds);
    state.SetItemsProcessed(state.iterations() * 800);
    state.counters["sources"] = static_cast<double>(scene.device.voicesInUse());
}

void BM_RenderFrameWithNoSources(benchmark::State& state) {
    Scene scene(0);
    renderFrames(state, scene);
}
BENCHMARK(BM_RenderFrameWithNoSources);

void BM_RenderFrameWith32Sources(benchmark::State& state) {
    Scene scene(32);
    renderFrames(state, scene);
}
BENCHMARK(BM_RenderFrameWith32Sources);

// The whole engine frame, as the game runs it: the sources' per-frame checks and the frame's render.
void BM_EngineFrameWith32Sources(benchmark::State& state) {
    Scene scene(32);
    for (auto _ : state) scene.engine.step(frameSeconds);
    state.SetItemsProcessed(state.iterations() * 800);
}
BENCHMARK(BM_EngineFrameWith32Sources);

} // namespace

BENCHMARK_MAIN();
