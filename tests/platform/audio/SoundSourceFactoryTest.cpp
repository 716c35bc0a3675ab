/*
 * Builds SoundSource components from JSON templates and checks what the running source then holds
 * and plays. `spawn` packs a template, a sound and a text into a bundle in memory, opens it
 * through the engine's bundle registry and spawns the object with a component registry that knows
 * the sound source factory. The tests then read the settings back, listen to the rendered output,
 * or catch the error a bad setting throws. The last test takes the same path from bundles built on
 * disk.
 */
#include "platform/audio/SoundSourceFactory.h"

#include <gtest/gtest.h>

#include "BundleBuilder.h"
#include "RenderedSound.h"
#include "TestMedia.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/SoundSource.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/bundle/SoundClip.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class SoundSourceFactoryTest : public ::testing::Test {
protected:
    // The body runs once all members stand, so `registry` is ready although it is declared further
    // down.
    SoundSourceFactoryTest() { audio::SoundSourceFactory::registerWith(registry); }

    // A bundle "sounds" with a click and a text, and the template built from `components`.
    engine::GameObject* spawn(const std::string& components) {
        bundle::BundleWriter writer("sounds");
        // Spliced in as it stands, so `components` must be valid JSON objects, without the array's
        // brackets.
        writer.add("sound.template", R"({"name": "sound", "components": [)" + components + "]}");
        // 9600 stereo frames at 48 kHz last 0.2 s, and 8192 / 32768 is heard as 0.25.
        writer.add("click.wav", testmedia::wav(2, 48000, std::vector<std::int16_t>(2 * 9600, 8192)));
        writer.add("notes.txt", "not a sound");
        // Held in the fixture because the registry lets go of a bundle nobody holds. On a second
        // call the earlier bundle is released only after the new one has been added.
        sounds = bundle::BundleRegistry::of(fx.engine())->add(bundle::AssetBundle::loadFromMemory(writer.toBytes()));
        return sounds->loadAsset<bundle::ObjectTemplate>("sound")->spawn(fx.engine(), registry);
    }

    // Order matters: `log` is built before the engine and outlives it, `device` needs the engine,
    // and `sounds` is released before the engine goes.
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
    audio::SoundDevice& device = audio::SoundDevice::install(fx.engine());
    bundle::ComponentFactoryRegistry registry;
    std::shared_ptr<bundle::AssetBundle> sounds;
};

TEST_F(SoundSourceFactoryTest, TheTemplatesSettingsReachTheSource) {
    engine::GameObject* object = spawn(
        R"({"type": "SoundSource", "clip": {"asset": "click"}, "loop": true, "volume": 0.5, "pitch": 2,
          "playAtStart": false})");
    auto* source = object->getComponent<audio::SoundSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->name(), "click.wav");
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 2);
    EXPECT_FALSE(source->playAtStart());
    EXPECT_FALSE(source->playing());
}

TEST_F(SoundSourceFactoryTest, LeftOutSettingsTakeTheirDefaults) {
    auto* source = spawn(R"({"type": "SoundSource"})")->getComponent<audio::SoundSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_FALSE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 1);
    EXPECT_FLOAT_EQ(source->pitch(), 1);
    EXPECT_FALSE(source->playAtStart());
}

TEST_F(SoundSourceFactoryTest, PlayAtStartPlaysAsSoonAsTheCopyStands) {
    testsupport::RenderedSound sound(device);
    auto* source = spawn(R"({"type": "SoundSource", "clip": {"asset": "click"}, "playAtStart": true})")
                       ->getComponent<audio::SoundSource>();
    // True before any frame has run: spawning itself starts the sound.
    EXPECT_TRUE(source->playing());
    // 14 frames of 800 render 11200 output frames, past the clip's 9600, so its end is heard too.
    fx.frames(14);
    EXPECT_TRUE(sound.level(0, 9600, 0.25f));
    EXPECT_TRUE(sound.silent(9600, sound.frames()));
}

TEST_F(SoundSourceFactoryTest, BadSettingsAreRefusedWithTheReason) {
    struct Case {
        const char* component;
        const char* reason;
    };
    // A template is stricter than the setters: `setVolume(7)` is held to 1, while a volume of 2 is
    // refused here. Nor are types converted, so 1 is no boolean and a bare "click" no asset
    // reference.
    const Case cases[] = {
        {R"({"type": "SoundSource", "volume": 2})", "\"volume\" must be from"},
        {R"({"type": "SoundSource", "volume": "loud"})", "\"volume\" must be a number"},
        {R"({"type": "SoundSource", "pitch": 0})", "\"pitch\" must be from"},
        {R"({"type": "SoundSource", "loop": "yes"})", "\"loop\" must be true or false"},
        {R"({"type": "SoundSource", "playAtStart": 1})", "\"playAtStart\" must be true or false"},
        {R"({"type": "SoundSource", "clip": "click"})", "\"clip\" must be an asset reference"},
        {R"({"type": "SoundSource", "clip": {"asset": "notes"}})", "is a TextFile"},
        {R"({"type": "SoundSource", "clip": {"asset": "missing"}})", "missing"},
    };
    for (const Case& c : cases) {
        try {
            spawn(c.component);
            // Reached only when `spawn` does not throw; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.component;
        } catch (const bundle::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("component SoundSource"), std::string::npos) << e.what();
        }
    }
    // Counted once after all cases, so an object left behind by any of them shows here.
    EXPECT_EQ(fx.engine().objectCount(), 0u) << "nothing of a refused copy stays";
}

// The sounds of the sample content tree (tests/fixtures/content-tree), built by bundletool: an Ogg
// music that loops and a WAV click.
TEST_F(SoundSourceFactoryTest, TheSampleTreesSoundBundlesBuildAndPlay) {
    testsupport::TempDir out;
    bundletool::BundleBuilder(std::string(GC_SOURCE_DIR) + "/tests/fixtures/content-tree", out.file("res"), "1.0.0")
        .run();
    testsupport::RenderedSound sound(device);
    struct Case {
        const char* bundle;
        const char* clip;
        bool loop;
        float volume;
    };
    // Set by the looping music only; the click must not shorten the stretch listened to below.
    double length = 0;
    for (const Case c : {Case{"bgm_main", "bgm_main.ogg", true, 0.8f}, Case{"sound_click", "click.wav", false, 1}}) {
        auto built = bundle::BundleRegistry::of(fx.engine())
                         ->add(bundle::AssetBundle::loadFromFile(out.file("res/data/") + c.bundle));
        ASSERT_NE(built, nullptr) << c.bundle;
        const auto first = built->loadAsset<bundle::ObjectTemplate>(built->assetNames().front());
        ASSERT_NE(first, nullptr) << c.bundle << ": its template comes first";
        auto* source = first->spawn(fx.engine(), registry)->getComponent<audio::SoundSource>();
        ASSERT_NE(source, nullptr) << c.bundle;
        EXPECT_EQ(source->clip()->name(), c.clip);
        EXPECT_EQ(source->loop(), c.loop);
        EXPECT_FLOAT_EQ(source->volume(), c.volume);
        source->play();
        EXPECT_TRUE(source->playing()) << c.bundle;
        if (c.loop) length = source->clip()->lengthSeconds();
    }
    // A tenth of a second beyond the loop point: for music of 2 s, 96000 + 4800 = 100800. The
    // frames run below are then 126 + 10, or 108800 output frames, which leaves 8000 in which the
    // looped sound must turn up.
    const auto pastTheEnd = static_cast<std::size_t>(length * 48000) + 4800;
    fx.frames(static_cast<int>(pastTheEnd / 800) + 10);
    EXPECT_NE(sound.firstSound(), testsupport::RenderedSound::none) << "the music is heard";
    EXPECT_NE(sound.firstSound(pastTheEnd), testsupport::RenderedSound::none) << "and goes on past its length";
}

} // namespace

