/*
 * Lua scripts drive a sound source through the bound engine module, and the tests check both what
 * the scripts read back and the samples the device rendered. The fixture writes a bundle to disk,
 * binds the module and leaves the bundle, a clip and a spawned source in Lua globals that each
 * test's script goes on with. Nothing is heard until frames are run, since it is the frames that
 * render, 800 sample frames each.
 */
#include "platform/audio/AudioBindings.h"

#include <gtest/gtest.h>

#include "platform/lua/LuaTestState.h"
#include "RenderedSound.h"
#include "TestMedia.h"
#include "platform/audio/SoundDevice.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/BundleBindings.h"
#include "platform/lua/EngineBindings.h"

namespace {

using luatest::LuaTestState;

// A bundle file "sounds" with a looping sound's template and two stereo clips that are heard as
// their sample values (0.25 and 0.125), the engine module bound, and a rendering sound device.
class AudioBindingsTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the sound device is already installed when the
    // script spawns the source.
    AudioBindingsTest() {
        bundle::BundleWriter writer("sounds");
        writer.add(
            "loop.template",
            R"({"name": "loop", "components": [{"type": "SoundSource", "clip": {"asset": "quarter"}, "loop": true}]})");
        // A 16-bit sample is divided by 32768: 8192 is heard as 0.25 and 4096 as 0.125. The sizes
        // count both channels, so this clip has 4800 sample frames, or six engine frames, and the
        // next has 1600, or two.
        writer.add("quarter.wav", testmedia::wav(2, 48000, std::vector<std::int16_t>(2 * 4800, 8192)));
        writer.add("eighth.wav", testmedia::wav(2, 48000, std::vector<std::int16_t>(2 * 1600, 4096)));
        const std::string path = t.fixture().builtin().path() + "/sounds";
        writer.writeFile(path);
        {
            // The binder lives only in this block and is gone before the first script runs.
            lua::Binder binder(t.state());
            binder.beginModule(lua::EngineBindings::ModuleName);
            lua::EngineBindings::Register(binder);
            bundle::BundleBindings::Register(binder);
            audio::AudioBindings::Register(binder);
        }
        // These names are Lua globals on purpose: later calls to run, eval and errorOf find them
        // again.
        t.run("b = Engine.AssetBundle.Open('" + path + "') eighth = b:LoadAsset('eighth') "
              "s = b:LoadAsset('loop'):Spawn():GetComponent('SoundSource')");
    }
    std::string text(const std::string& expression) { return t.eval<std::string>("tostring(" + expression + ")"); }

    LuaTestState t;
    audio::SoundDevice& device = audio::SoundDevice::install(t.engine());
    testsupport::RenderedSound sound{device};
};

TEST_F(AudioBindingsTest, ScriptsSetUpPlayAndWatchASoundSource) {
    EXPECT_EQ(text("s"), "loop (SoundSource)");
    EXPECT_EQ(text("s.clip"), "quarter.wav (SoundClip)");
    EXPECT_TRUE(t.eval<bool>("s.loop and not s.playing and not s.playAtStart and s.volume == 1 and s.pitch == 1"));
    t.run("s.volume = 0.5 s:Play()");
    t.fixture().frames(2);
    EXPECT_TRUE(t.eval<bool>("s.playing"));
    EXPECT_DOUBLE_EQ(t.eval<double>("s.time"), 1600 / 48000.0);
    t.run("s:Pause()");
    EXPECT_TRUE(t.eval<bool>("s.paused and not s.playing"));
    t.run("s:Resume() s:Stop()");
    EXPECT_TRUE(t.eval<bool>("not s.playing and s.time == 0"));
    // Volume 0.5 times the clip's 0.25. The 1600 sample frames are the two engine frames that ran
    // before the pause.
    EXPECT_TRUE(sound.level(0, 1600, 0.125f));
    t.run("s.pitch = 0/0");
    EXPECT_TRUE(t.eval<bool>("s.pitch == 1")) << "a pitch that is not a number is 1";
}

TEST_F(AudioBindingsTest, AClipHandedOverByAScriptPlaysAndStaysWithTheSource) {
    // Looping is turned off so the clip can end. Setting the global to nil and collecting garbage
    // removes the script's own hold on the clip before it plays.
    t.run("s.loop = false s.clip = eighth eighth = nil collectgarbage() s:Play()");
    t.fixture().frames(3);
    EXPECT_EQ(text("s.clip.name"), "eighth.wav") << "the source keeps the clip the script let go of";
    EXPECT_TRUE(sound.level(0, 1600, 0.125f));
    // The clip is 1600 sample frames long, so the third engine frame is silent.
    EXPECT_TRUE(sound.silent(1600, 2400));
    t.run("s.clip = nil s:Play()");
    EXPECT_FALSE(t.eval<bool>("s.playing"));
}

TEST_F(AudioBindingsTest, PlayOnceSoundsOverTheClip) {
    // All three sound at once and add up to 0.4375; playing a clip once does not replace the
    // source's own.
    t.run("s:Play() s:PlayOnce(eighth) s:PlayOnce(eighth, 0.5)");
    t.fixture().frame();
    EXPECT_TRUE(sound.level(0, 800, 0.25f + 0.125f + 0.0625f));
}

// The source's volume scales a clip played once while it plays, and the clip keeps its own scale.
TEST_F(AudioBindingsTest, AVolumeChangeKeepsTheScaleOfAClipPlayedOnce) {
    // Scale 0.5 makes the 0.25 clip 0.125, and the source's volume of 0.5 then makes it 0.0625.
    // The check leaves out 800 to 1600, where the gain is still moving.
    t.run("s:PlayOnce(s.clip, 0.5)");
    t.fixture().frame();
    t.run("s.volume = 0.5");
    t.fixture().frames(2);  // OpenAL fades a new gain in over one render
    EXPECT_TRUE(sound.level(0, 800, 0.125f));
    EXPECT_TRUE(sound.level(1600, 2400, 0.0625f));
}

TEST_F(AudioBindingsTest, WrongValuesAreErrorsAndAGoneSourceIsMissing) {
    EXPECT_NE(t.errorOf("s.clip = b").find("SoundClip expected, got AssetBundle"), std::string::npos)
        << t.errorOf("s.clip = b");
    EXPECT_NE(t.errorOf("s:PlayOnce()").find("invalid arguments to method: SoundSource.PlayOnce"), std::string::npos);
    EXPECT_NE(t.errorOf("s.playing = true").find("read-only"), std::string::npos);
    // The Lua variable outlives the component: it then counts as null, and calling a method on it
    // is an error that names the type.
    t.run("Engine.Object.DestroyImmediate(s.gameObject)");
    EXPECT_TRUE(t.eval<bool>("IsNull(s)"));
    EXPECT_NE(t.errorOf("s:Play()").find("destroyed SoundSource"), std::string::npos) << t.errorOf("s:Play()");
}

} // namespace
