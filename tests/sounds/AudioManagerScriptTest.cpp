// The audio manager as scripts use it: sound bundles built by bundletool, calls made from Lua
// through the real script host, frames of game time, and what the rendered output holds.
#include <gtest/gtest.h>

#include <algorithm>

#include "SoundGameFixture.h"

namespace sounds {

namespace {

using F = SoundGameFixture;

// Each test has a game of its own. Scripts leave Lua globals such as `am` behind for later scripts
// of the same test. Positions in the sound count output frames, 800 of them to one game frame, so
// fx.now() is not a number of game frames.
class AudioManagerScriptTest : public ::testing::Test {
protected:
    // The manager made and through its first frame, so that audio is on (or off) by then.
    void startManager(const std::string& before = "") {
        // `before` runs in the same script ahead of the first use of the manager, so a setting
        // stored there is in place when the manager is made.
        fx.run(before + " am = AudioManager.instance");
        fx.host.fx.frame();
    }
    // Steps frames until something is heard; the frame where it began.
    std::size_t untilHeard(std::size_t from, int maxFrames = 240) {
        // The output is searched before each step, so a sound already rendered at or after `from`
        // is found without stepping further.
        for (int i = 0; i < maxFrames && fx.sound.firstSound(from) == testsupport::RenderedSound::none; ++i) {
            fx.host.fx.frame();
        }
        const std::size_t at = fx.sound.firstSound(from);
        // This records a failure but does not end the test; the caller then gets `none` back as
        // its position.
        EXPECT_NE(at, testsupport::RenderedSound::none) << "nothing was heard within " << maxFrames << " frames";
        return at;
    }
    // Each sound that is loaded and kept becomes a child of the manager's object, so the count
    // tells how many loads succeeded. It comes back as text, as eval results do.
    std::string children() { return fx.eval("am.transform.childCount"); }

    SoundGameFixture fx;
};

// ---- the stored setting and the first frame ----

TEST_F(AudioManagerScriptTest, VoiceStoredAsOneStartsSilentAndRemembersTheMusic) {
    startManager("Engine.StoredSettings.SetInt('voice', 1)");
    EXPECT_EQ(fx.eval("am.enableAudio"), "false");
    // One request of each kind while audio is off; only the name of the music may survive until it
    // is switched on.
    fx.run("am:PlayAudio('sound_click') am:PlaySingleAudio('single_voice') am:PlayBackAudio('bgm_main')");
    fx.host.fx.frames(60);
    EXPECT_TRUE(fx.sound.silent(0, fx.now()));
    EXPECT_EQ(children(), "0") << "nothing was even loaded";

    fx.run("am.enableAudio = true");
    const std::size_t start = untilHeard(fx.now());
    fx.host.fx.frames(30);
    // The music holds one level on the left channel, so a second sound mixed in would change the
    // value. ASSERT ends the test at the first wrong frame instead of reporting thousands.
    for (std::size_t f = start; f < fx.now(); ++f) ASSERT_FLOAT_EQ(fx.sound.left(f), F::mainLevel) << "at frame " << f;
    EXPECT_EQ(children(), "1") << "only the music: the effect and the single sound were not remembered";
    EXPECT_EQ(fx.eval("Engine.StoredSettings.GetInt('voice')"), "1") << "the manager never writes the setting";
}

TEST_F(AudioManagerScriptTest, InTheFrameTheManagerIsMadeOnlyTheMusicIsKept) {
    // Everything happens in one script, before the manager has had a frame, so audio still counts
    // as off and the requests are treated as in the silent case.
    fx.run("am = AudioManager.instance am:PlayAudio('sound_click') am:PlaySingleAudio('single_voice') "
           "am:PlayBackAudio('bgm_a')");
    EXPECT_EQ(fx.eval("am.enableAudio"), "false");
    // The frames stepped in here include the manager's first one, which switches audio on and lets
    // the remembered music start.
    const std::size_t start = untilHeard(0);
    fx.host.fx.frames(60);
    EXPECT_TRUE(fx.sound.level(start, fx.now(), F::musicALevel));
    EXPECT_EQ(fx.eval("am.enableAudio"), "true");
    EXPECT_EQ(children(), "1");
}

// ---- music ----

TEST_F(AudioManagerScriptTest, TheSameMusicTwiceGoesOnWithoutARestart) {
    startManager();
    fx.run("am:PlayBackAudio('bgm_main')");
    const std::size_t start = untilHeard(fx.now());
    fx.host.fx.frames(20);
    fx.run("am:PlayBackAudio('bgm_main')");
    fx.host.fx.frames(20);
    // The ramp runs on from where the music began, through the second call and the clip's loop.
    for (std::size_t f = start; f < fx.now(); ++f) {
        // The clip is 9600 output frames long, or 12 game frames, and its ramp starts over at each
        // loop. Counting goes on from `start` alone, so a restart caused by the second call would
        // break the sequence.
        ASSERT_EQ(fx.rampAt(f), static_cast<int>((f - start) % 9600 % F::rampPeriod)) << "at frame " << f;
    }
    EXPECT_EQ(children(), "1");
}

TEST_F(AudioManagerScriptTest, MusicAThenBStopsAAndStartsBWithItsDependency) {
    startManager();
    fx.run("am:PlayBackAudio('bgm_a')");
    const std::size_t aStart = untilHeard(fx.now());
    fx.host.fx.frames(5);
    // Taken before the request, so the range from here to the next fx.now() is exactly the game
    // frame in which the music changes.
    const std::size_t switchAt = fx.now();
    fx.run("am:PlayBackAudio('bgm_b')");
    fx.host.fx.frame();
    EXPECT_TRUE(fx.sound.level(aStart, switchAt, F::musicALevel));
    EXPECT_TRUE(fx.sound.silent(switchAt, fx.now())) << "a stops at once, while b is still loading";
    const std::size_t bStart = untilHeard(switchAt);
    fx.host.fx.frames(30);
    EXPECT_TRUE(fx.sound.level(bStart, fx.now(), F::musicBLevel)) << "b alone, its clip from music_common";
    // The old music is stopped but its object stays under the manager, found by the sound's name,
    // ready to be played again.
    EXPECT_EQ(fx.eval("am.transform:Find('bgm_a'):GetComponent('SoundSource').playing"), "false");
    EXPECT_EQ(fx.eval("am.transform:Find('bgm_b'):GetComponent('SoundSource').loop"), "true");
}

TEST_F(AudioManagerScriptTest, ClearStopsAndDestroysAndTheNextPlayLoadsAgain) {
    startManager();
    fx.run("am:PlayBackAudio('bgm_a') am:PlayAudio('sound_long')");
    ASSERT_TRUE(fx.runUntil("am.transform.childCount == 2"));
    fx.host.fx.frame();
    // Sounds playing together add up, so the sum of the two levels proves that both are heard.
    // fx.now() - 1 is the last output frame rendered so far.
    EXPECT_FLOAT_EQ(fx.sound.left(fx.now() - 1), F::musicALevel + F::longLevel);
    const std::size_t clearedAt = fx.now();
    // The count is taken in the same script as Clear(), with no frame between them, so destruction
    // put off to the end of the frame would show as 2.
    fx.run("old = am.transform:Find('bgm_a') am:Clear() cleared = am.transform.childCount");
    EXPECT_EQ(fx.eval("cleared"), "0") << "the objects are gone at once";
    EXPECT_EQ(fx.eval("IsNull(old)"), "true");
    fx.host.fx.frame();
    EXPECT_TRUE(fx.sound.silent(clearedAt, fx.now()));

    const std::size_t again = fx.now();
    // Only the music is asked for again. Had Clear() kept the effect, its level would be added to
    // the music's below.
    fx.run("am:PlayBackAudio('bgm_a')");
    EXPECT_EQ(untilHeard(again), again) << "loaded again, at once: its bundle is still in memory";
    fx.host.fx.frames(10);
    EXPECT_TRUE(fx.sound.level(again, fx.now(), F::musicALevel)) << "the music alone: the effect stayed cleared";
    EXPECT_EQ(children(), "1");
    EXPECT_EQ(fx.eval("am.transform:Find('bgm_a') ~= old"), "true") << "a new copy";
}

// ---- the single sound ----

TEST_F(AudioManagerScriptTest, TheSingleSoundAskedForAgainStartsFromTheBeginning) {
    startManager();
    fx.run("am:PlaySingleAudio('single_voice')");
    const std::size_t start = untilHeard(fx.now());
    fx.host.fx.frames(4);
    const std::size_t restart = fx.now();
    fx.run("am:PlaySingleAudio('single_voice')");
    fx.host.fx.frames(3);
    // The last output frame before the second request still belongs to the first run and counts
    // from `start`; from `restart` on the ramp counts from zero.
    EXPECT_EQ(fx.rampAt(restart - 1), static_cast<int>((restart - 1 - start) % F::rampPeriod));
    for (std::size_t f = restart; f < fx.now(); ++f) {
        ASSERT_EQ(fx.rampAt(f), static_cast<int>((f - restart) % F::rampPeriod)) << "at frame " << f;
    }
    fx.run("am:PlaySingleAudio('sound_click')");
    fx.host.fx.frame();
    // The last 800 output frames are the one game frame since the new request. The old voice must
    // already be gone, and the new sound is not heard yet.
    EXPECT_TRUE(fx.sound.silent(fx.now() - 800, fx.now())) << "another single sound stops this one at once";
}

// ---- effects ----

TEST_F(AudioManagerScriptTest, TwoEffectsBeforeTheLoadArrivesMakeOneLoadAndOnePlay) {
    startManager();
    const std::size_t asked = fx.now();
    fx.run("am:PlayAudio('sound_click')");
    fx.host.fx.frame();
    // One frame after the first request the load is still under way, so this request has to join
    // it instead of starting another.
    fx.run("am:PlayAudio('sound_click')");
    const std::size_t start = untilHeard(asked);
    fx.host.fx.frames(30);
    EXPECT_EQ(fx.sound.soundingRun(start), F::clickFrames) << "one play, to the clip's end";
    // The level is checked as well as the length, because two plays on top of each other would be
    // louder without lasting longer.
    EXPECT_TRUE(fx.sound.level(start, start + F::clickFrames, F::clickLevel));
    EXPECT_TRUE(fx.sound.silent(start + F::clickFrames, fx.now())) << "silence follows its length";
    EXPECT_EQ(children(), "1") << "one load";
}

TEST_F(AudioManagerScriptTest, AnEffectPlayingAgainStartsAgain) {
    startManager();
    // The coroutine waits for the load and then sets the global `loaded`, which the test polls.
    // Nothing here asks for the sound to be played.
    fx.run("coroutine.start(function() coroutine.www(am:LoadAudioSource('sound_click')) loaded = true end)");
    ASSERT_TRUE(fx.runUntil("loaded == true"));
    fx.host.fx.frames(2);
    EXPECT_TRUE(fx.sound.silent(0, fx.now())) << "a load alone plays nothing";
    const std::size_t first = fx.now();
    fx.run("am:PlayAudio('sound_click')");
    fx.host.fx.frames(2);
    fx.run("am:PlayAudio('sound_click')");
    fx.host.fx.frames(10);
    EXPECT_EQ(fx.sound.firstSound(first), first) << "a cached effect plays in the frame it is asked for";
    // The second request comes two game frames in, after 1600 output frames, and the clip then
    // runs its full length from the beginning. Without a restart the run would be F::clickFrames
    // alone.
    EXPECT_EQ(fx.sound.soundingRun(first), 1600 + F::clickFrames);
}

TEST_F(AudioManagerScriptTest, NamesKeepTheirCaseAndEachCaseIsAnEntryOfItsOwn) {
    startManager();
    fx.run("am:PlayAudio('Sound_Click')");
    // The object carries the name just as the script spelled it, so the two spellings can be
    // looked up separately.
    ASSERT_TRUE(fx.runUntil("am.transform:Find('Sound_Click') ~= nil"));
    const std::size_t first = fx.sound.firstSound(0);
    fx.host.fx.frames(10);
    EXPECT_EQ(fx.sound.soundingRun(first), F::clickFrames);
    fx.run("am:PlayAudio('sound_click')");
    ASSERT_TRUE(fx.runUntil("am.transform:Find('sound_click') ~= nil")) << "another load, of the same bundle";
    fx.host.fx.frames(10);
    EXPECT_EQ(children(), "2");
    // The search begins after the end of the first click, so what it finds is the second entry
    // playing.
    EXPECT_NE(fx.sound.firstSound(first + F::clickFrames), testsupport::RenderedSound::none);
}

TEST_F(AudioManagerScriptTest, SwitchingAudioOffStopsMusicAndSingleButNotEffects) {
    startManager();
    fx.run("am:PlayBackAudio('bgm_a') am:PlaySingleAudio('sound_click') am:PlayAudio('sound_long')");
    ASSERT_TRUE(fx.runUntil("am.transform.childCount == 3"));
    // A new single sound takes the place of sound_click. The old one remains as a loaded child,
    // which makes four children, but its level is missing from the sum below.
    fx.run("am:PlaySingleAudio('single_voice')");
    ASSERT_TRUE(fx.runUntil("am.transform.childCount == 4"));
    fx.host.fx.frame();
    EXPECT_FLOAT_EQ(fx.sound.left(fx.now() - 1), F::musicALevel + F::longLevel + F::singleLevel);
    const std::size_t off = fx.now();
    fx.run("am.enableAudio = false");
    fx.host.fx.frames(5);
    EXPECT_TRUE(fx.sound.level(off, fx.now(), F::longLevel)) << "the effect plays on, alone";
    // The effect and the single sound are dropped while audio is off, but the music name replaces
    // bgm_a as the one to start later.
    fx.run("am:PlayAudio('sound_click') am:PlaySingleAudio('sound_click') am:PlayBackAudio('bgm_main')");
    fx.host.fx.frames(5);
    EXPECT_TRUE(fx.sound.level(off, fx.now(), F::longLevel)) << "while off, nothing new starts";
    const std::size_t on = fx.now();
    fx.run("am.enableAudio = true");
    const std::size_t music = untilHeard(on);
    fx.host.fx.frames(2);
    // The sum contains the level of bgm_main and not that of bgm_a, which was playing when audio
    // went off.
    EXPECT_FLOAT_EQ(fx.sound.left(fx.now() - 1), F::longLevel + F::mainLevel) << "on again: the music last asked for";
    EXPECT_GE(music, on);
}

// ---- failures ----

TEST_F(AudioManagerScriptTest, ASoundWithoutASourcePlaysNothingAndIsTriedAgain) {
    startManager();
    fx.run("am:PlayAudio('sound_mute')");
    // Thirty frames let the first load end, so the second request is a fresh try and not a repeat
    // of one still pending.
    fx.host.fx.frames(30);
    fx.run("am:PlayAudio('sound_mute')");
    fx.host.fx.frames(30);
    EXPECT_TRUE(fx.sound.silent(0, fx.now()));
    EXPECT_EQ(children(), "0") << "the copies without a source were destroyed";
    EXPECT_EQ(fx.host.fx.engine().errorCount(), 0u);
}

// A sound that does not load is one error line that says why, each time it is asked for, and
// nothing plays; no error reaches the engine.
TEST_F(AudioManagerScriptTest, ASoundThatDoesNotLoadIsLoggedWithTheReason) {
    // Hidden before the manager is made, so the bundle is missing from its first load on.
    fx.hideBundle("sound_late");
    startManager();
    const struct {
        const char* name;
        const char* logged;
    } cases[] = {
        {"sound_late", "AudioManager: sound_late cannot be loaded: its bundle sound_late did not load ("},
        {"sound_mute", "AudioManager: sound_mute cannot be loaded: its template sound_mute carries no SoundSource"},
        {"music_common", "AudioManager: music_common cannot be loaded: "
                         "the first asset of its bundle music_common, b.wav, is no template"},
    };
    // Each case fails at a later step than the one before: the bundle does not load, the template
    // has no source, the first asset is no template at all.
    for (const auto& c : cases) {
        fx.run(std::string("am:PlayAudio('") + c.name + "')");
        fx.host.fx.frames(30);
        EXPECT_EQ(fx.host.log.countContaining(c.logged), 1u) << c.name;
        const auto entries = fx.host.log.entries();
        // The count above ignores the level, so the entries are searched again for one that is an
        // error and begins with the expected text.
        const bool asError = std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
            return e.level == engine::LogLevel::Error && e.message.find(c.logged) == 0;
        });
        EXPECT_TRUE(asError) << c.name << " is logged at error level";
    }
    EXPECT_TRUE(fx.sound.silent(0, fx.now()));
    EXPECT_EQ(fx.host.fx.engine().errorCount(), 0u);
}

TEST_F(AudioManagerScriptTest, AnEffectWhoseLoadFailedPlaysWhenALaterLoadArrives) {
    fx.hideBundle("sound_late");
    startManager();
    fx.run("am:PlayAudio('sound_late')");
    fx.host.fx.advance(3);  // the failed load leaves the scheduler about two seconds after it ended
    EXPECT_TRUE(fx.sound.silent(0, fx.now()));
    // The name is still noted as waiting from the failed request, and the bundle can be found from
    // now on.
    fx.restoreBundleToPersistent("sound_late");
    // This only loads the sound and never asks for it to be played, so whatever is heard comes
    // from the earlier PlayAudio call.
    fx.run("coroutine.start(function() coroutine.www(am:LoadAudioSource('sound_late')) end)");
    const std::size_t start = untilHeard(0);
    fx.host.fx.frames(10);
    EXPECT_EQ(fx.sound.soundingRun(start), F::clickFrames) << "the name waited for a load that arrives";
}

} // namespace

} // namespace sounds
