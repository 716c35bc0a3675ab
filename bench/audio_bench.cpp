// Cost of rendering one 60 fps frame of sound (800 sample frames at 48 kHz, stereo) on the
// loopback device: with 32 sources playing, beside the same frame with none playing; and with four
// voices of long music streamed (decoded as they play), beside the same music played from one
// buffer decoded whole.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "RatioSummary.h"
#include "TestMedia.h"
#include "platform/audio/ClipStream.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/Voice.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/Engine.h"

namespace {

constexpr double frameSeconds = 1.0 / 60;

engine::EngineConfig benchConfig() {
    const std::string dir = (std::filesystem::temp_directory_path() / "gc-audio-bench").string();
    return {dir, dir, dir};
}

// The sound device with what it asks its engine for (the registry sound sources are made
// through), as the runner's set-up adds them.
audio::SoundDevice& installSound(engine::Engine& engine) {
    bundle::ComponentFactoryRegistry::install(engine);
    return audio::SoundDevice::install(engine);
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
    explicit Scene(int count) : engine(benchConfig()), device(installSound(engine)) {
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

// ---- long music: streamed against decoded whole ----

// Twelve seconds of stereo music at 44.1 kHz (resampled to the output), as a game ships it.
// Ogg Vorbis (a tone) or WAV (silence: the queue's own cost, with next to no decoding).
std::shared_ptr<bundle::SoundClip> music(bool ogg) {
    constexpr int frames = 12 * 44100;
    if (ogg) return bundle::SoundClip::decode("music.ogg", "bench", testmedia::ogg(2, 44100, frames));
    return bundle::SoundClip::decode("music.wav", "bench", testmedia::wav(2, 44100, frames));
}

// Four voices of the music, a quarter of its length apart, looping.
struct MusicScene {
    MusicScene(bool ogg, bool streamed)
        : engine(benchConfig()), device(installSound(engine)), clip(music(ogg)) {
        for (int i = 0; i < 4; ++i) {
            auto voice = device.acquireVoice();
            if (streamed) {
                voice->setStream(device.streamFor(clip));
            } else {
                voice->setBuffer(device.bufferFor(clip));
            }
            voice->setLooping(true);
            voice->setGain(0.25f);
            voice->setSampleOffset(clip->samples() * i / 4);
            voice->play();
            voices.push_back(std::move(voice));
        }
        device.renderSeconds(frameSeconds);
    }
    engine::Engine engine;
    audio::SoundDevice& device;
    std::shared_ptr<bundle::SoundClip> clip;
    std::vector<std::unique_ptr<audio::Voice>> voices;
};

void renderMusic(benchmark::State& state, MusicScene& scene) {
    for (auto _ : state) scene.device.renderSeconds(frameSeconds);
    state.SetItemsProcessed(state.iterations() * 800);
    state.counters["streamed_bytes"] = static_cast<double>(scene.device.streamedBytes());
}

// What ships for long music: each voice decodes its Ogg Vorbis stream ahead of what it plays.
void BM_RenderFrameWith4StreamedOggVoices(benchmark::State& state) {
    MusicScene scene(true, true);
    renderMusic(state, scene);
}
BENCHMARK(BM_RenderFrameWith4StreamedOggVoices);

// The same from WAV: the queue's own per-frame cost.
void BM_RenderFrameWith4StreamedWavVoices(benchmark::State& state) {
    MusicScene scene(false, true);
    renderMusic(state, scene);
}
BENCHMARK(BM_RenderFrameWith4StreamedWavVoices);

// The baseline: the music decoded once into one buffer that the four voices share.
void BM_RenderFrameWith4WholeBufferVoices(benchmark::State& state) {
    MusicScene scene(true, false);
    renderMusic(state, scene);
}
BENCHMARK(BM_RenderFrameWith4WholeBufferVoices);

} // namespace

int main(int argc, char** argv) {
    RatioSummary::compare("BM_RenderFrameWith4StreamedOggVoices", "BM_RenderFrameWith4WholeBufferVoices");
    RatioSummary::compare("BM_RenderFrameWith4StreamedWavVoices", "BM_RenderFrameWith4WholeBufferVoices");
    RatioSummary::compare("BM_RenderFrameWith32Sources", "BM_RenderFrameWithNoSources");
    return RatioSummary::run(argc, argv);
}
