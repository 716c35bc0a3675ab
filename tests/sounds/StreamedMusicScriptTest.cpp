// Long music as scripts meet it: an Ogg Vorbis clip in a bundle built by bundletool, played by the
// audio manager and handled through its SoundSource from Lua, streamed while it plays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SoundGameFixture.h"
#include "platform/audio/SoundDevice.h"
#include "platform/bundle/SoundClip.h"

namespace sounds {

namespace {

class StreamedMusicScriptTest : public ::testing::Test {
protected:
    StreamedMusicScriptTest() : decoded(bundle::SoundClip::decode("long.ogg", "test", fx.longMusic)->decodeSamples()) {}

    // Starts the long music; the rendered frame at which its first sample was heard.
    std::size_t startMusic() {
        fx.run("am = AudioManager.instance");
        fx.host.fx.frame();
        fx.run("am:PlayBackAudio('bgm_long')");
        EXPECT_TRUE(fx.runUntil("am.transform:Find('bgm_long') ~= nil and "
                                "am.transform:Find('bgm_long'):GetComponent('SoundSource').playing"));
        fx.run("music = am.transform:Find('bgm_long'):GetComponent('SoundSource')");
        std::size_t firstLoud = 0;
        while (decoded[firstLoud * 2] == 0 && decoded[firstLoud * 2 + 1] == 0) ++firstLoud;
        const std::size_t heard = fx.sound.firstSound(0);
        EXPECT_NE(heard, testsupport::RenderedSound::none);
        return heard - firstLoud;
    }
    // The rendered frames [from, to) are the clip's samples from clip frame `at` on, round its loop.
    ::testing::AssertionResult heardFrom(std::size_t from, std::size_t to, std::size_t at) const {
        const std::size_t clipFrames = decoded.size() / 2;
        for (std::size_t f = from; f < to; ++f) {
            const std::size_t i = (at + f - from) % clipFrames;
            if (fx.sound.left(f) != decoded[i * 2] / 32768.0f || fx.sound.right(f) != decoded[i * 2 + 1] / 32768.0f) {
                return ::testing::AssertionFailure() << "rendered frame " << f << " is not clip frame " << i;
            }
        }
        return ::testing::AssertionSuccess();
    }

    SoundGameFixture fx{true};
    std::vector<std::int16_t> decoded;
};

TEST_F(StreamedMusicScriptTest, LongMusicStreamsAndSoundsAsDecodedRightRoundItsLoop) {
    const std::size_t start = startMusic();
    EXPECT_EQ(fx.eval("music.clip.channels .. ' ' .. music.clip.frequency .. ' ' .. music.clip.samples"),
              "2 48000 504000");
    EXPECT_EQ(fx.eval("music.clip.length"), "10.5");
    std::size_t mostHeld = 0;
    for (int i = 0; i < 690; ++i) {  // 11.5 s: through the loop point
        fx.host.fx.frame();
        mostHeld = std::max(mostHeld, fx.device.streamedBytes());
    }
    EXPECT_TRUE(heardFrom(start, fx.now(), 0));
    EXPECT_EQ(fx.eval("music.playing"), "true");
    EXPECT_EQ(fx.device.streamingVoices(), 1);
    EXPECT_GT(mostHeld, 0u);
    EXPECT_LT(mostHeld, 128 * 1024u) << "a few small buffers, not the 2 MB of the clip decoded whole";
}

TEST_F(StreamedMusicScriptTest, TimeSetFromLuaAndPauseResumeLandOnTheRightSamples) {
    startMusic();
    fx.run("music.time = 9.75");
    EXPECT_NEAR(std::stod(fx.eval("music.time")), 9.75, 1.0 / 48000);
    const std::size_t sought = fx.now();
    fx.host.fx.frames(30);
    // From the frame after the jump on, every sample is the clip's own (OpenAL eases the first in).
    EXPECT_TRUE(heardFrom(sought + 800, fx.now(), static_cast<std::size_t>(9.75 * 48000) + 800));

    fx.run("music:Pause()");
    const std::string heldAt = fx.eval("music.time");
    const std::size_t paused = fx.now();
    fx.host.fx.frames(60);
    EXPECT_TRUE(fx.sound.silent(paused, fx.now()));
    EXPECT_EQ(fx.eval("music.paused"), "true");
    EXPECT_EQ(fx.eval("music.time"), heldAt);
    fx.run("music:Resume()");
    const std::size_t resumed = fx.now();
    fx.host.fx.frames(60);  // round the loop's end again
    EXPECT_TRUE(heardFrom(resumed, fx.now(), static_cast<std::size_t>(std::lround(std::stod(heldAt) * 48000))));
}

} // namespace

} // namespace sounds
