// Long clips stream through their voices: what is heard must be what the same clip sounds like
// decoded whole, through loops, seeks and pauses, while only a few small buffers are held.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RenderedSound.h"
#include "TestMedia.h"
#include "platform/audio/ClipStream.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/SoundSource.h"
#include "platform/audio/Voice.h"
#include "platform/audio/VoicePool.h"
#include "platform/bundle/SoundClip.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"

namespace {

using audio::SoundSource;

constexpr int frameSamples = 800;  // one frame of 1/60 s at 48 kHz

// A WAV of noise from a fixed seed, about ±0.25: any sample out of place shows.
std::shared_ptr<bundle::SoundClip> noiseWav(int channels, int rate, double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate) * static_cast<std::size_t>(channels));
    std::uint32_t state = 12345;
    for (auto& s : samples) {
        // Unsigned arithmetic wraps at 2^32 by definition, so the noise is the same on every run.
        // The upper half of the state is used, as the low bits of such a generator repeat after
        // short periods; `% 16384 - 8192` gives -8192 to 8191.
        state = state * 1664525u + 1013904223u;
        s = static_cast<std::int16_t>(static_cast<int>(state >> 16) % 16384 - 8192);
    }
    return bundle::SoundClip::decode("music.wav", "test", testmedia::wav(channels, rate, samples));
}

// Vorbis is lossy, so what is heard has to be compared with the decoded samples, not with the tone
// that was encoded.
std::shared_ptr<bundle::SoundClip> toneOgg(int channels, int rate, double seconds) {
    return bundle::SoundClip::decode("music.ogg", "test",
                                     testmedia::ogg(channels, rate, static_cast<int>(seconds * rate)));
}

// Plays clips of more than ten seconds on an engine with a sound device and records the output.
// `heardAsDecoded` holds the recording against a clip's samples, `sameSound` holds one stretch of
// it against another.
class StreamedClipTest : public ::testing::Test {
protected:
    SoundSource* source(const std::shared_ptr<bundle::SoundClip>& clip) {
        auto* s = fx.engine().createObject("music")->addComponent<SoundSource>();
        s->setClip(clip);
        return s;
    }
    // The first frames.size() rendered frames from `from` on, as the clip's samples would sound
    // played straight to the outputs from sample frame `at` (looping round its end).
    ::testing::AssertionResult heardAsDecoded(std::size_t from, std::size_t to,
                                              const std::vector<std::int16_t>& decoded, std::size_t at,
                                              float tolerance = 0) const {
        // `decoded` must be interleaved stereo and not empty. The range ends before `to`, and no
        // resampling is allowed for, so the clip has to be at 48 kHz with a pitch of 1.
        const std::size_t clipFrames = decoded.size() / 2;
        for (std::size_t f = from; f < to; ++f) {
            // The clip frame due at rendered frame f: with from = 24000 and at = 348000, f = 24800
            // gives 348800, taken round the clip's end.
            const std::size_t i = (at + f - from) % clipFrames;
            for (int c = 0; c < 2; ++c) {
                const float want = decoded[i * 2 + static_cast<std::size_t>(c)] / 32768.0f;
                const float got = c == 0 ? sound.left(f) : sound.right(f);
                // Written as a negated `<=` so that a NaN fails too. A tolerance of 0 can be met
                // because a 16-bit sample over 32768 is exact in a float.
                if (!(std::fabs(got - want) <= tolerance)) {
                    return ::testing::AssertionFailure() << "rendered frame " << f << " (clip frame " << i
                                                         << ") channel " << c << " is " << got << ", not " << want;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult sameSound(std::size_t a, std::size_t b, std::size_t count, float tolerance) const {
        // Both stretches lie in the same recording; the message takes `a` for the whole buffer and
        // `b` for the stream, so callers must keep that order.
        for (std::size_t f = 0; f < count; ++f) {
            if (!(std::fabs(sound.left(a + f) - sound.left(b + f)) <= tolerance) ||
                !(std::fabs(sound.right(a + f) - sound.right(b + f)) <= tolerance)) {
                return ::testing::AssertionFailure() << "frame " << f << " differs: " << sound.left(a + f) << "/"
                                                     << sound.right(a + f) << " whole, " << sound.left(b + f) << "/"
                                                     << sound.right(b + f) << " streamed";
            }
        }
        return ::testing::AssertionSuccess();
    }

    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    audio::SoundDevice& device = audio::SoundDevice::install(fx.engine());
    testsupport::RenderedSound sound{device};
};

// ---- the streamed path sounds like the whole one ----

TEST_F(StreamedClipTest, AStreamedClipSoundsLikeTheSameClipPlayedFromOneWholeBuffer) {
    struct Case {
        const char* what;
        std::shared_ptr<bundle::SoundClip> clip;
        float pitch;
        bool loop;
    };
    const auto stereo48 = noiseWav(2, 48000, 10.5);
    const Case cases[] = {
        {"stereo WAV at 48 kHz, looping round its end", stereo48, 1, true},
        {"stereo WAV at 48 kHz, a pitch of 1.5", stereo48, 1.5f, false},
        {"mono WAV at 44.1 kHz, resampled and looping", noiseWav(1, 44100, 10.2), 1, true},
        {"stereo Ogg Vorbis at 48 kHz", toneOgg(2, 48000, 10.2), 1, false},
        {"mono Ogg Vorbis at 22.05 kHz, a pitch of 0.75, looping", toneOgg(1, 22050, 10.1), 0.75f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Were a clip not suited to streaming, both passes could play a whole buffer and the
        // comparison would prove nothing.
        ASSERT_TRUE(audio::ClipStream::suits(*c.clip));
        // Long enough to hear the clip through its end (and round it when it loops).
        const int frames = static_cast<int>(c.clip->lengthSeconds() / c.pitch * 60) + 40;

        const std::size_t whole = sound.frames();
        {
            // The reference pass bypasses SoundSource: a bare voice plays the clip from one
            // decoded buffer. The block lets go of the voice at its end, so it is not heard in the
            // second pass.
            auto voice = device.acquireVoice();
            voice->setBuffer(device.bufferFor(c.clip));
            voice->setPitch(c.pitch);
            voice->setLooping(c.loop);
            voice->play();
            fx.frames(frames);
        }

        const std::size_t streamed = sound.frames();
        SoundSource* s = source(c.clip);
        s->setPitch(c.pitch);
        s->setLoop(c.loop);
        s->play();
        fx.frames(frames);
        EXPECT_EQ(device.streamingVoices(), c.loop ? 1 : 0) << "a clip that ended gave its voice back";
        // 1e-6 forgives float rounding in the mix and is far below one 16-bit step of about 3e-5.
        EXPECT_TRUE(sameSound(whole, streamed, static_cast<std::size_t>(frames) * frameSamples, 1e-6f));
        fx.engine().destroyImmediate(s->gameObject());
        // The whole buffer of a stereo case takes about 2 MB (10.5 s * 48000 * 4 bytes) and is not
        // needed by the next case.
        device.releaseUnusedBuffers();
    }
}

TEST_F(StreamedClipTest, AStreamedStereoClipAt48kHzIsHeardAsItsDecodedSamplesRoundTheLoop) {
    const auto clip = toneOgg(2, 48000, 10.05);
    const auto decoded = clip->decodeSamples();
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(clip->samples()) * 2);
    SoundSource* s = source(clip);
    s->setLoop(true);
    s->play();
    // 528000 output frames against about 482400 in the clip: the last 45600 come from its second
    // round, which stands at 0.95 s when the run ends.
    fx.frames(660);  // 11 s: the loop point at 10.05 s lies inside
    EXPECT_TRUE(heardAsDecoded(0, sound.frames(), decoded, 0));
    EXPECT_TRUE(s->playing());
    EXPECT_NEAR(s->time(), std::fmod(11.0, clip->lengthSeconds()), 1.0 / 48000);
}

// ---- what the header tells, and what is held ----

TEST_F(StreamedClipTest, ALongClipsFormatIsKnownAndOnlyAFewSmallBuffersAreHeldWhileItPlays) {
    const auto clip = toneOgg(2, 44100, 12);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->samples(), 12 * 44100);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 12.0);
    // 12 s * 44100 * 2 channels * 2 bytes = 2116800 bytes, the yardstick for the last limit below.
    const std::size_t wholeBytes = static_cast<std::size_t>(clip->samples()) * 2 * sizeof(std::int16_t);

    // Four voices of the same music, one at the highest pitch, which plays eight times as fast.
    std::vector<SoundSource*> sources;
    // At pitch 8 the 12 s last 1.5 s, so within the 2 s run that voice also loops.
    for (float pitch : {1.0f, 1.0f, 0.5f, 8.0f}) {
        sources.push_back(source(clip));
        sources.back()->setPitch(pitch);
        sources.back()->setLoop(true);
        sources.back()->play();
    }
    std::size_t most = 0;
    for (int i = 0; i < 120; ++i) {
        fx.frame();
        most = std::max(most, device.streamedBytes());
    }
    EXPECT_EQ(device.streamingVoices(), 4);
    EXPECT_EQ(device.clipBufferCount(), 0u) << "no whole buffer was decoded";
    EXPECT_GT(most, 0u);
    EXPECT_LT(most, 4 * 256 * 1024u) << "at most a quarter of a megabyte per voice";
    // With 2116800 bytes whole, this asks for less than 529200 in all, the tighter of the two
    // limits.
    EXPECT_LT(most * 4, wholeBytes) << "four voices hold less than a quarter of the clip decoded whole (" << wholeBytes
                                    << " bytes), however long the clip";
    for (SoundSource* s : sources) s->stop();
    // Given back by `stop` itself; no frame runs in between.
    EXPECT_EQ(device.streamedBytes(), 0u);
    EXPECT_EQ(device.streamingVoices(), 0);
}

// ---- time, seek, pause ----

TEST_F(StreamedClipTest, SettingTheTimeLandsOnTheSamplesOfThatTime) {
    enum class When { Stopped, Playing, Paused };
    struct Case {
        const char* what;
        When when;
        double to;
    };
    const auto clip = noiseWav(2, 48000, 10.5);
    const auto decoded = clip->decodeSamples();
    const Case cases[] = {
        {"before play", When::Stopped, 7.25},
        {"while playing, forwards", When::Playing, 9.5},
        {"while playing, backwards", When::Playing, 0.5},
        {"while paused", When::Paused, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundSource* s = source(clip);
        if (c.when != When::Stopped) {
            s->play();
            fx.frames(30);
        }
        if (c.when == When::Paused) s->pause();
        // Seeking must work in each state and change none: a stopped source starts from there on
        // `play`, a paused one stays paused.
        s->setTime(c.to);
        EXPECT_NEAR(s->time(), c.to, 1.0 / 48000);
        EXPECT_EQ(s->paused(), c.when == When::Paused);
        if (c.when == When::Paused) {
            const std::size_t held = sound.frames();
            fx.frames(10);
            EXPECT_TRUE(sound.silent(held, sound.frames()));
            EXPECT_NEAR(s->time(), c.to, 1.0 / 48000) << "a paused seek waits where it landed";
            s->resume();
        }
        if (c.when == When::Stopped) s->play();
        const std::size_t from = sound.frames();
        fx.frames(20);
        // Rounded, not cut, as `to * 48000` may come out just under the whole number.
        const auto at = static_cast<std::size_t>(std::lround(c.to * 48000));
        // OpenAL eases a voice in over its first mix after it jumps; from the next frame on every
        // sample is the clip's own.
        EXPECT_TRUE(heardAsDecoded(from + frameSamples, sound.frames(), decoded, at + frameSamples));
        // 20 frames are a third of a second; from 9.5 s that reaches 9.83 s, still short of the
        // clip's end.
        EXPECT_NEAR(s->time(), c.to + 20.0 / 60, 1.0 / 48000);
        fx.engine().destroyImmediate(s->gameObject());
    }
}

TEST_F(StreamedClipTest, PauseHoldsTheStreamAndResumeGoesOnFromTheSameSample) {
    const auto clip = noiseWav(2, 48000, 10.5);
    const auto decoded = clip->decodeSamples();
    SoundSource* s = source(clip);
    s->play();
    fx.frames(45);
    s->pause();
    const double heldAt = s->time();
    EXPECT_DOUBLE_EQ(heldAt, 45.0 * frameSamples / 48000);
    // Ten seconds in all: a stream that went on draining its queue while paused would show in the
    // time or in the sound after `resume`.
    fx.frames(600);  // longer than anything queued
    EXPECT_TRUE(s->paused());
    EXPECT_DOUBLE_EQ(s->time(), heldAt);
    s->resume();
    fx.frames(45);
    const std::size_t pausedFor = 600 * frameSamples;
    EXPECT_TRUE(heardAsDecoded(0, 45 * frameSamples, decoded, 0));
    EXPECT_TRUE(sound.silent(45 * frameSamples, 45 * frameSamples + pausedFor));
    // Unlike after a seek, not even the first frame is left out: the sound goes on at clip frame
    // 36000 at full level.
    EXPECT_TRUE(heardAsDecoded(45 * frameSamples + pausedFor, sound.frames(), decoded, 45 * frameSamples))
        << "no sample lost or repeated across the pause";
}

TEST_F(StreamedClipTest, LoopSwitchedOffWithTheStartQueuedBehindTheEndStopsExactlyAtTheEnd) {
    const auto clip = noiseWav(2, 48000, 10.02);
    const auto decoded = clip->decodeSamples();
    SoundSource* s = source(clip);
    s->setLoop(true);
    s->play();
    fx.frames(601);  // 160 sample frames before the end, with the start queued behind it
    // The start already queued must not be heard, while the 160 sample frames still due must be;
    // they end inside the next rendered frame.
    s->setLoop(false);
    fx.frames(60);
    EXPECT_FALSE(s->playing());
    const auto end = static_cast<std::size_t>(clip->samples());
    EXPECT_TRUE(heardAsDecoded(0, end, decoded, 0));
    EXPECT_TRUE(sound.silent(end, sound.frames())) << "the start was not heard again";
}

// ---- several voices of one clip ----

TEST_F(StreamedClipTest, EachVoiceOfAStreamedClipHasItsOwnPositionAndTheVoiceCapHolds) {
    const auto clip = noiseWav(2, 48000, 10.5);
    const auto decoded = clip->decodeSamples();
    SoundSource* s = source(clip);
    s->play();
    fx.frames(30);
    // The same clip over itself needs a place of its own in the stream, 24000 sample frames behind
    // the first.
    s->playOnce(clip);
    fx.frames(30);
    // From frame 30 on both play: the first 30 frames ahead of the second.
    const std::size_t lag = 30 * frameSamples;
    for (std::size_t f = lag; f < sound.frames(); ++f) {
        // Left channel only. Each noise stays within 0.25, so the sum of two stays within 0.5 and
        // the mix does not clip.
        const float want = (decoded[f * 2] + decoded[(f - lag) * 2]) / 32768.0f;
        ASSERT_NEAR(sound.left(f), want, 1e-6f) << "at frame " << f;
    }
    EXPECT_EQ(device.streamingVoices(), 2);
    while (device.voicesInUse() < device.maxVoices()) s->playOnce(clip, 0);
    // Voices at volume 0 count towards the cap and, as the check after the next frame shows,
    // stream like the rest.
    EXPECT_THROW(s->playOnce(clip, 0), audio::VoicePoolFull);
    fx.frame();
    EXPECT_EQ(device.streamingVoices(), device.maxVoices());
    // One `stop` frees the source's own voice and those it played over it.
    s->stop();
    EXPECT_EQ(device.voicesInUse(), 0);
    EXPECT_EQ(device.streamedBytes(), 0u);
}

} // namespace
