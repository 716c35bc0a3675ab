/*
 * Runs engines frame by frame with a sound device in them and checks how many samples come out,
 * what they are, and who holds voices and clip buffers. Most tests install the device on a fresh
 * engine, since an engine takes only one. At the fixture's usual frame length a frame gives 800
 * sample frames of 48000 a second, two floats each, and the expected sizes are built from that. A
 * log capture is set up before each engine, and one test reads the device's warning from it.
 */
#include "platform/audio/SoundDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <string>

#include "RenderedSound.h"
#include "TestMedia.h"
#include "platform/audio/ClipBuffer.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/Voice.h"
#include "platform/audio/VoicePool.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/SoundClip.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using audio::SoundDevice;
using audio::SoundMode;

// A mono clip with the same value in every sample. The vector needs parentheses: with braces it
// would hold the two numbers themselves instead of `frames` copies of `value`.
std::shared_ptr<bundle::SoundClip> constantClip(std::int16_t value, int frames, int rate = 48000) {
    return bundle::SoundClip::decode("tone.wav", "test",
                                     testmedia::wav(1, rate, std::vector<std::int16_t>(frames, value)));
}

// ---- the frame's samples ----

TEST(SoundDeviceTest, EachFrameRendersTheSamplesOfItsLengthWithoutDrift) {
    struct Case {
        double frameSeconds;
        int frames;
        std::size_t total;  // round(frames × seconds × 48000)
    };
    // 1/60 and 1/30 s give whole numbers of samples, but 1/44 s is 1090.9 and 1/7 s is 6857.1.
    // Always rounding down at 1/44 would give 44 * 1090 = 47960, 40 short of the second, so the
    // remainder has to be carried from frame to frame.
    const Case cases[] = {
        {1.0 / 60, 600, 480000}, {1.0 / 30, 30, 48000}, {0.01, 100, 48000},
        {1.0 / 44, 44, 48000},   {1.0 / 7, 70, 480000},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        testsupport::EngineFixture fx(testsupport::installPlatformServices, c.frameSeconds);
        testsupport::RenderedSound sound(SoundDevice::install(fx.engine()));
        fx.frames(c.frames);
        const auto& renders = sound.renders();
        ASSERT_EQ(renders.size(), static_cast<std::size_t>(c.frames)) << c.frameSeconds;
        EXPECT_EQ(std::accumulate(renders.begin(), renders.end(), std::size_t{0}), c.total) << c.frameSeconds;
        const double exact = c.frameSeconds * SoundDevice::sampleRate;
        // The right total could hide uneven frames, so each render must also be within one sample
        // of the exact length.
        for (const std::size_t n : renders) {
            EXPECT_LE(std::fabs(static_cast<double>(n) - exact), 1.0) << c.frameSeconds << ": a frame rendered " << n;
        }
    }
}

TEST(SoundDeviceTest, SoundFollowsTheFramesLengthNotTheGameClocksScale) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    SoundDevice& device = SoundDevice::install(fx.engine());
    // With scale 0 game time stands still, yet three frames still render 3 * 800 = 2400.
    fx.engine().time().setTimeScale(0);
    fx.frames(3);
    EXPECT_EQ(device.renderedSampleFrames(), 2400u) << "a paused game clock does not stop the music";
}

TEST(SoundDeviceTest, OneDevicePerEngineAndAskingOpensNone) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    EXPECT_THROW(SoundDevice::of(fx.engine()), engine::ServiceMissing) << "asking for the device opens none";
    SoundDevice& device = SoundDevice::install(fx.engine());
    EXPECT_EQ(&SoundDevice::of(fx.engine()), &device);
    EXPECT_EQ(device.mode(), SoundMode::Rendered);
    // A second install on the same engine is refused; it does not hand back the first device.
    EXPECT_THROW(SoundDevice::install(fx.engine()), std::logic_error);
}

TEST(SoundDeviceTest, RealTimeWithoutAnOutputFallsBackToRenderingWithOneWarning) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    audio::SoundDeviceOptions options;
    options.mode = SoundMode::Realtime;
    // A name no output has, so opening it fails on any machine, with or without a sound card.
    options.outputDevice = "no such sound card";
    SoundDevice& device = SoundDevice::install(fx.engine(), options);
    EXPECT_EQ(device.mode(), SoundMode::Rendered);
    EXPECT_TRUE(device.fellBack());
    fx.frames(2);
    EXPECT_EQ(device.renderedSampleFrames(), 1600u) << "it renders as a headless run does";
    // The count covers the whole test, so the two frames after the fallback must not warn again.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log.entries()[0].message.find("'no such sound card' cannot be opened"), std::string::npos)
        << log.entries()[0].message;
}

// The process's threads now (OpenAL's mixer starts some when its device opens).
int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // "Threads:" is eight characters, and stoi skips the blank space before the number.
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    }
    return -1;
}

// Until something is to play, frames render silence without OpenAL (its device is not even open);
// a sound then sounds the same whether it starts on the first frame or after many silent ones,
// and after it stopped and let go of its voice the frames are silent again.
TEST(SoundDeviceTest, SilenceBeforeAndAfterASoundTakesNoMixer) {
    // Returns only the samples from the sound's start on, so that runs with different silences
    // before it can be compared. The thread counts are optional; a null pointer skips them.
    const auto soundAfter = [](int silentFrames, int* threadsBefore, int* threadsSilent) {
        testsupport::LogCapture log;
        testsupport::EngineFixture fx{testsupport::installPlatformServices};
        // Taken before the device is installed, so a thread started by the install would show as
        // well.
        if (threadsBefore) *threadsBefore = threadCount();
        testsupport::RenderedSound sound(SoundDevice::install(fx.engine()));
        fx.frames(silentFrames);
        if (threadsSilent) *threadsSilent = threadCount();
        // A copy, not a reference: the recorder's list grows with the frames below, and the length
        // of the silence is needed later to find where the sound begins.
        const auto silence = sound.samples();
        EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float v) { return v == 0; }));
        EXPECT_EQ(silence.size(), static_cast<std::size_t>(silentFrames) * 800 * 2);
        auto* source = fx.engine().createObject("a")->addComponent<audio::SoundSource>();
        source->setClip(constantClip(8000, 4000));
        source->play();
        fx.frames(3);
        std::vector<float> played(sound.samples().begin() + static_cast<std::ptrdiff_t>(silence.size()),
                                  sound.samples().end());
        // The clip has 4000 sample frames and three engine frames used 2400, so the source is
        // destroyed while it still sounds.
        fx.engine().destroyImmediate(source->gameObject());
        fx.frames(4);
        const auto& all = sound.samples();
        // Looks at the last two of the four frames and leaves the first two for the sound to go
        // out.
        EXPECT_TRUE(std::all_of(all.end() - 2 * 800 * 2, all.end(), [](float v) { return v == 0; }))
            << "silent again once the voice went";
        return played;
    };
    int before = 0;
    int silent = 0;
    const auto atOnce = soundAfter(0, nullptr, nullptr);
    const auto later = soundAfter(40, &before, &silent);
    EXPECT_EQ(later, atOnce);
    // Two silent runs would be equal too, so at least one sample must differ from 0.
    EXPECT_NE(std::count(atOnce.begin(), atOnce.end(), 0.0f), static_cast<std::ptrdiff_t>(atOnce.size()))
        << "it sounded";
    EXPECT_EQ(silent, before) << "forty silent frames started no mixer thread";
}

// ---- voices ----

TEST(SoundDeviceTest, ThePoolsCapIsAClearErrorAndAFreedVoiceServesAgain) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    audio::SoundDeviceOptions options;
    // A small cap lets two voices fill the pool.
    options.maxVoices = 2;
    SoundDevice& device = SoundDevice::install(fx.engine(), options);
    auto first = device.acquireVoice();
    auto second = device.acquireVoice();
    EXPECT_EQ(device.voicesInUse(), 2);
    try {
        device.acquireVoice();
        ADD_FAILURE() << "a third voice was lent out";
    } catch (const audio::VoicePoolFull& e) {
        EXPECT_STREQ(e.what(), "all 2 sound voices are playing");
    }
    // The returned handle owns the voice: letting go of it gives the voice back at once, without a
    // frame.
    first.reset();
    EXPECT_EQ(device.voicesInUse(), 1);
    EXPECT_NE(device.acquireVoice(), nullptr);
}

// ---- clip buffers ----

TEST(SoundDeviceTest, AClipHasOneBufferSharedByItsPlayersAndFreedWithTheClip) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    SoundDevice& device = SoundDevice::install(fx.engine());
    auto clip = constantClip(1000, 4800);
    const auto buffer = device.bufferFor(clip);
    EXPECT_EQ(device.bufferFor(clip), buffer);
    EXPECT_EQ(device.clipBufferCount(), 1u);
    EXPECT_EQ(buffer->frames(), 4800);
    // A weak pointer does not count as a holder, so it tells whether `buffer` alone keeps the
    // object alive.
    const std::weak_ptr<audio::ClipBuffer> held = buffer;
    // The device does not keep the clip alive. Its entry goes in the frame that follows, while a
    // buffer someone still holds stays valid.
    clip.reset();
    fx.frame();
    EXPECT_EQ(device.clipBufferCount(), 0u);
    EXPECT_FALSE(held.expired()) << "a holder keeps it";
}

TEST(SoundDeviceTest, AClipDestroyedWithItsBundleLosesItsBuffer) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    SoundDevice& device = SoundDevice::install(fx.engine());
    bundle::BundleWriter writer("sounds");
    writer.add("click.wav", testmedia::wav(1, 48000, std::vector<std::int16_t>(4800, 1000)));
    auto sounds = bundle::AssetBundle::loadFromMemory(writer.toBytes());
    auto clip = sounds->loadAsset<bundle::SoundClip>("click");
    device.bufferFor(clip);
    // The test still holds a pointer to the clip, so here it is the unloading that ends it, not
    // the last holder letting go. The buffer is dropped in the next frame all the same.
    sounds->unload(true);
    fx.frame();
    EXPECT_EQ(device.clipBufferCount(), 0u);
}

TEST(SoundDeviceTest, ClipsThatCannotPlayAreRefusedWithTheirName) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    SoundDevice& device = SoundDevice::install(fx.engine());
    // Six channels decode without trouble; it is asking for a buffer that fails.
    const auto surround = bundle::SoundClip::decode("surround.wav", "test", testmedia::wav(6, 48000, 100));
    EXPECT_THROW(
        {
            try {
                device.bufferFor(surround);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("surround.wav has 6 channels"), std::string::npos) << e.what();
                // Thrown on after the message is checked, so that the outer EXPECT_THROW sees it
                // too.
                throw;
            }
        },
        std::runtime_error);
    // A refused clip leaves no entry behind.
    EXPECT_EQ(device.clipBufferCount(), 0u);
}

// ---- what is rendered ----

TEST(SoundDeviceTest, TheSameFramesGiveTheSameSamplesOnEveryRun) {
    // Each run builds its own engine, device and clip, so nothing carries over from one to the
    // next.
    const auto run = [] {
        testsupport::LogCapture log;
        testsupport::EngineFixture fx{testsupport::installPlatformServices};
        testsupport::RenderedSound sound(SoundDevice::install(fx.engine()));
        auto* a = fx.engine().createObject("a")->addComponent<audio::SoundSource>();
        // A clip at 44100 Hz with pitch 1.25 has to be resampled, which a plain copy of samples
        // would not test. It lasts 30000 / 44100 / 1.25, about 0.54 s, so it sounds through all
        // twenty frames, a third of a second.
        a->setClip(bundle::SoundClip::decode("bgm.ogg", "test", testmedia::ogg(2, 44100, 30000)));
        a->setPitch(1.25f);
        a->play();
        fx.frames(20);
        return sound.samples();
    };
    const auto first = run();
    // Compared exactly, with no tolerance: a single differing bit in a sample's value fails.
    EXPECT_EQ(run(), first);
    EXPECT_EQ(first.size(), 20u * 800 * 2);
}

} // namespace
