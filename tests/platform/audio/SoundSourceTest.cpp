/*
 * Drives a SoundSource frame by frame and compares the samples the device rendered with those its
 * clip holds. The fixture joins an engine, its sound device and a recorder; a test plays clips,
 * runs frames of 800 output frames each, and asks which stretches of the recording sound and which
 * are silent. The recording grows over the whole test, so positions count from the test's first
 * frame. The tests also count the voices in use, which must go back to the pool when a sound ends,
 * is stopped or loses its object.
 */
#include "platform/audio/SoundSource.h"

#include <gtest/gtest.h>

#include <cmath>

#include "RenderedSound.h"
#include "TestMedia.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/VoicePool.h"
#include "platform/bundle/SoundClip.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace {

using audio::SoundSource;

// Stereo clips go straight to the outputs, so a stored sample is heard as the same value.
std::shared_ptr<bundle::SoundClip> stereoClip(std::int16_t left, std::int16_t right, int frames, int rate = 48000) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(left);
        samples.push_back(right);
    }
    // At the default 48 kHz the clip has the output's rate, so no resampling changes its values or
    // its length.
    return bundle::SoundClip::decode("tone.wav", "test", testmedia::wav(2, rate, samples));
}

// Powers of two over 32768, so sums and halves such as 0.25 + 0.125 stay exact in a float.
constexpr std::int16_t quarter = 8192;  // 0.25
constexpr std::int16_t eighth = 4096;   // 0.125

class SoundSourceTest : public ::testing::Test {
protected:
    // The engine owns the object; the pointer returned is good only until that object is
    // destroyed. Objects may share the default name.
    SoundSource* source(const std::shared_ptr<bundle::SoundClip>& clip, const std::string& name = "s") {
        auto* s = fx.engine().createObject(name)->addComponent<SoundSource>();
        s->setClip(clip);
        return s;
    }
    std::size_t voices() const { return device.voicesInUse(); }

    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    audio::SoundDevice& device = audio::SoundDevice::install(fx.engine());
    testsupport::RenderedSound sound{device};
};

// ---- playing to the end ----

TEST_F(SoundSourceTest, AClipThatDoesNotLoopStopsExactlyAtItsLength) {
    SoundSource* s = source(stereoClip(quarter, quarter, 4400));  // 5.5 frames of 800
    s->play();
    fx.frames(5);
    EXPECT_TRUE(s->playing());
    fx.frame();
    EXPECT_FALSE(s->playing()) << "its last sample was rendered in the sixth frame";
    fx.frames(4);
    EXPECT_TRUE(sound.level(0, 4400, 0.25f));
    EXPECT_TRUE(sound.silent(4400, sound.frames()));
    EXPECT_EQ(voices(), 0u) << "the voice went back to the pool";
}

TEST_F(SoundSourceTest, ALoopingClipGoesOn) {
    // 1100 is no multiple of 800, so the loop point wanders through the frames, and the unlike
    // channels would show a swap. After 96000 output frames the clip has gone round 87 times and
    // stands at 300.
    SoundSource* s = source(stereoClip(quarter, eighth, 1100));
    s->setLoop(true);
    s->play();
    fx.frames(120);
    EXPECT_TRUE(s->playing());
    EXPECT_TRUE(sound.level(0, sound.frames(), 0.25f, 0.125f));
    EXPECT_DOUBLE_EQ(s->time(), (120 * 800 % 1100) / 48000.0);
}

TEST_F(SoundSourceTest, RateAndPitchSetHowLongTheClipLasts) {
    struct Case {
        int rate;
        float pitch;
        // 0.1 s / pitch * 48000: at pitch 0.5 the 22050 Hz clip lasts 0.2 s, or 9600.
        std::size_t heard;  // output frames at 48 kHz
    };
    // Each clip lasts a tenth of a second at its own rate; a pitch that is not a number plays at 1.
    const Case cases[] = {{48000, 1, 4800},    {48000, 2, 2400},    {24000, 1, 4800},
                          {44100, 1, 4800},    {22050, 0.5f, 9600}, {48000, std::nanf(""), 4800}};
    for (const Case& c : cases) {
        // All cases share one recording, so each measures from where the last one ended.
        const std::size_t start = sound.frames();
        SoundSource* s = source(stereoClip(quarter, quarter, c.rate / 10, c.rate));
        s->setPitch(c.pitch);
        s->play();
        fx.frames(20);
        EXPECT_NEAR(static_cast<double>(sound.soundingRun(start)), static_cast<double>(c.heard), 2.0)
            << c.rate << " Hz at pitch " << c.pitch;
        EXPECT_TRUE(sound.silent(start + c.heard + 2, sound.frames()));
        fx.engine().destroyImmediate(s->gameObject());
    }
}

TEST_F(SoundSourceTest, VolumeScalesWhatIsHeard) {
    SoundSource* s = source(stereoClip(quarter, quarter, 48000));
    s->setVolume(0.5f);
    s->play();
    fx.frame();
    EXPECT_TRUE(sound.level(0, 800, 0.125f));
    s->setVolume(7);
    EXPECT_FLOAT_EQ(s->volume(), 1);
}

// ---- pause, time, stop ----

TEST_F(SoundSourceTest, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
    SoundSource* s = source(stereoClip(quarter, quarter, 4000));
    s->play();
    fx.frames(2);
    s->pause();
    EXPECT_TRUE(s->paused());
    EXPECT_FALSE(s->playing());
    // The paused frames add 2400 silent output frames, so the remaining 2400 of the clip's 4000
    // are heard from 4000 to 6400.
    fx.frames(3);
    EXPECT_DOUBLE_EQ(s->time(), 1600 / 48000.0);
    s->resume();
    fx.frames(5);
    EXPECT_TRUE(sound.level(0, 1600, 0.25f));
    EXPECT_TRUE(sound.silent(1600, 4000));
    EXPECT_TRUE(sound.level(4000, 4000 + 2400, 0.25f)) << "the rest of the clip after the pause";
    EXPECT_TRUE(sound.silent(6400, sound.frames()));
}

TEST_F(SoundSourceTest, ATimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    SoundSource* s = source(stereoClip(quarter, quarter, 4800));
    s->setTime(0.05);  // 2400 frames in
    EXPECT_DOUBLE_EQ(s->time(), 0.05);
    s->play();
    fx.frame();
    EXPECT_DOUBLE_EQ(s->time(), (2400 + 800) / 48000.0);
    fx.frames(3);
    // OpenAL fades in over its first mix a clip that starts inside, so that it does not click.
    EXPECT_EQ(sound.soundingRun(1), 2399u);
    // The exact level is checked only once the fade of the first 800 output frames is over.
    EXPECT_TRUE(sound.level(800, 2400, 0.25f));
    EXPECT_TRUE(sound.silent(2400, sound.frames()));
    s->setTime(99);
    EXPECT_DOUBLE_EQ(s->time(), 0.1) << "held to the clip's length";
}

TEST_F(SoundSourceTest, PlayingAgainStartsFromTheBeginning) {
    std::vector<std::int16_t> ramp;
    // Sample frame i holds the value i on both sides, so each output value tells which place in
    // the clip it came from.
    for (int i = 0; i < 4800; ++i)
        ramp.insert(ramp.end(), {static_cast<std::int16_t>(i), static_cast<std::int16_t>(i)});
    SoundSource* s = source(bundle::SoundClip::decode("ramp.wav", "test", testmedia::wav(2, 48000, ramp)));
    s->play();
    fx.frames(2);
    // No stop in between: output frame 1599 is still the first play's, and 1600 is clip frame 0
    // again.
    s->play();
    fx.frame();
    EXPECT_FLOAT_EQ(sound.left(1600), 0);
    EXPECT_FLOAT_EQ(sound.left(1601), 1 / 32768.0f);
    EXPECT_FLOAT_EQ(sound.left(1599), 1599 / 32768.0f);
}

TEST_F(SoundSourceTest, StopSilencesAtOnceAndGivesTheVoicesBack) {
    SoundSource* s = source(stereoClip(quarter, quarter, 48000));
    s->play();
    s->playOnce(stereoClip(eighth, eighth, 48000));
    EXPECT_EQ(voices(), 2u);
    fx.frame();
    // Ends the clip and the one played over it alike; until then both are heard as 0.25 + 0.125 =
    // 0.375.
    s->stop();
    fx.frame();
    EXPECT_TRUE(sound.level(0, 800, 0.375f));
    EXPECT_TRUE(sound.silent(800, 1600));
    EXPECT_EQ(voices(), 0u);
    EXPECT_DOUBLE_EQ(s->time(), 0);
}

// ---- clips played once over the clip ----

TEST_F(SoundSourceTest, AClipPlayedOnceSoundsOverTheClipForItsLength) {
    SoundSource* s = source(stereoClip(quarter, quarter, 1000));
    s->setLoop(true);
    s->play();
    s->playOnce(stereoClip(eighth, eighth, 1200), 0.5f);
    fx.frames(3);
    // 0.25 + 0.125 * 0.5 = 0.3125. The looping clip wraps at 1000, while the extra one is still
    // sounding over it.
    EXPECT_TRUE(sound.level(0, 1200, 0.3125f));
    EXPECT_TRUE(sound.level(1200, 2400, 0.25f));
    EXPECT_EQ(voices(), 1u) << "the extra voice went back once its clip ended";
}

// ---- the object's life ----

TEST_F(SoundSourceTest, DestroyingItsObjectStopsItAndFreesItsVoice) {
    SoundSource* s = source(stereoClip(quarter, quarter, 48000));
    s->play();
    fx.frame();
    // Takes effect at the end of the next frame, whose sound is still rendered: two frames are
    // heard, the third is silent.
    fx.engine().destroy(s->gameObject());
    EXPECT_EQ(voices(), 1u) << "destruction comes at the end of the frame";
    fx.frame();
    EXPECT_EQ(voices(), 0u);
    fx.frame();
    EXPECT_TRUE(sound.level(0, 1600, 0.25f)) << "the frame of the destruction is still heard";
    EXPECT_TRUE(sound.silent(1600, 2400));
}

TEST_F(SoundSourceTest, DeactivatingStopsAndPlayAtStartPlaysOnActivation) {
    engine::GameObject* object = fx.engine().createObject("s");
    // Inactive before the component is added, so neither the clip nor the flag can start it;
    // activation does, without a frame in between.
    object->setActive(false);
    auto* s = object->addComponent<SoundSource>();
    s->setClip(stereoClip(quarter, quarter, 48000));
    s->setPlayAtStart(true);
    EXPECT_FALSE(s->playing());
    object->setActive(true);
    EXPECT_TRUE(s->playing());
    fx.frame();
    object->setActive(false);
    EXPECT_FALSE(s->playing());
    // Refused with a log line rather than an exception, and the source stays silent.
    s->play();
    EXPECT_FALSE(s->playing());
    EXPECT_TRUE(log.contains("SoundSource on 's' is inactive and does not play"));
    fx.frame();
    EXPECT_TRUE(sound.silent(800, 1600));
}

TEST_F(SoundSourceTest, WithoutAClipNothingPlays) {
    SoundSource* s = source(nullptr);
    s->play();
    EXPECT_FALSE(s->playing());
    EXPECT_EQ(voices(), 0u);
}

TEST_F(SoundSourceTest, MoreSoundsThanVoicesIsAClearError) {
    // Each source takes one voice, and as no frame runs, none of the one-second clips can end and
    // give its voice back.
    for (int i = 0; i < device.maxVoices(); ++i) source(stereoClip(quarter, quarter, 48000))->play();
    SoundSource* extra = source(stereoClip(quarter, quarter, 48000));
    EXPECT_THROW(extra->play(), audio::VoicePoolFull);
    // The failed `play` leaves the source stopped, not half started.
    EXPECT_FALSE(extra->playing());
}

} // namespace
