/*
 * Watches the manager's own lists from C++ in an engine without any bundles, so that no sound can
 * ever arrive and only the bookkeeping is left to see. A request puts its name among the loading
 * ones; a failed load takes it off again, while an effect stays in the list of those to play
 * later. The second test follows the remembered music name while audio is off.
 */
#include "sounds/AudioManager.h"

#include <gtest/gtest.h>

#include "platform/audio/SoundDevice.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace sounds {

namespace {

// Without a dependency manifest (no "data" bundle) a sound cannot find its bundles.
TEST(AudioManagerTest, ALoadWithoutAManifestEndsAndLeavesTheNameFreeForAnotherTry) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installFrameworkServices};
    audio::SoundDevice::install(fx.engine());
    AudioManager& am = AudioManager::instance(fx.engine());
    EXPECT_EQ(am.gameObject()->name(), "AudioManager");
    EXPECT_TRUE(am.gameObject()->survivesSceneLoads());
    EXPECT_EQ(&AudioManager::instance(fx.engine()), &am);
    fx.frame();
    ASSERT_TRUE(am.enableAudio()) << "no stored voice setting: audio is on";

    am.PlayAudio("sound_click");
    // The name is listed as soon as the call returns, before any frame has passed.
    EXPECT_EQ(am.mLoadingAudio, std::vector<std::string>{"sound_click"});
    ASSERT_TRUE(fx.runUntil([&] { return am.mLoadingAudio.empty(); }, 120));
    EXPECT_TRUE(log.contains("AudioManager: sound_click cannot be loaded")) << "the reason is logged";
    EXPECT_EQ(am.mWaitPlayAudio, std::vector<std::string>{"sound_click"}) << "the effect waits for a load that arrives";
    EXPECT_TRUE(am.mAudioList.empty());
    am.PlayAudio("sound_click");
    // No frame is stepped since the request, so this second failure was logged within the call
    // itself, and the name is already off the loading list.
    EXPECT_EQ(log.countContaining("AudioManager: sound_click cannot be loaded"), 2u) << "a later request tries again";
    EXPECT_TRUE(am.mLoadingAudio.empty());
    EXPECT_EQ(am.mWaitPlayAudio.size(), 1u) << "each name waits once";
}

TEST(AudioManagerTest, MusicNamesAreKeptWhileOffAndAnEmptyNameEndsNothingThatIsNotThere) {
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installFrameworkServices};
    audio::SoundDevice::install(fx.engine());
    // Stored before the manager is made and has its first frame, after which enableAudio()
    // reflects it.
    fx.engine().settings().setInt("voice", 3);
    AudioManager& am = AudioManager::instance(fx.engine());
    fx.frame();
    EXPECT_FALSE(am.enableAudio()) << "any value but 0 switches audio off";
    am.PlayBackAudio("bgm_main");
    am.PlaySingleAudio("single");
    EXPECT_EQ(am.mBackAudioName, "bgm_main");
    EXPECT_EQ(am.mSingleAudioName, "") << "the single sound is not remembered while off";
    EXPECT_TRUE(am.mLoadingAudio.empty());
    // An empty name replaces the remembered one, even though audio is off and no music is playing.
    am.PlayBackAudio("");
    EXPECT_EQ(am.mBackAudioName, "");
    am.setEnableAudio(true);
    // Switching on would start the remembered music, so an empty loading list shows that the empty
    // name is not taken for a sound.
    EXPECT_TRUE(am.mLoadingAudio.empty()) << "no music to start";
    // The stored value is still 3: switching audio on does not write it back.
    EXPECT_EQ(fx.engine().settings().getInt("voice"), 3);
}

} // namespace

} // namespace sounds
