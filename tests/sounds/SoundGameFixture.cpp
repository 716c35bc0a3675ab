/*
 * Writes WAV and Ogg clips with JSON templates into a bundle source, builds it into the engine's
 * built-in directory, then adds the script host that runs the game against it. Tests drive Lua
 * through the host and read the rendered samples back from `sound`. Bundles can be taken away and
 * brought back while the game runs, in that order, since restoring copies from where hiding put
 * the file.
 */
#include "SoundGameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/GameSource.h"
#include "TestMedia.h"
#include "platform/audio/SoundDevice.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaClient.h"

namespace sounds {

namespace fs = std::filesystem;

namespace {

// Full scale is 32768, so 0.25 gives 8192 and -0.125 gives -4096. A level of 1.0 would not fit 16
// bits.
std::int16_t sampleOf(float level) { return static_cast<std::int16_t>(std::lround(level * 32768)); }

// Stereo samples: `left` throughout, and on the right either `left` or the ramp.
std::string clip(float left, std::size_t frames, bool ramp) {
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        samples.push_back(sampleOf(left));
        // The ramp climbs by 4 a frame up to 4095 * 4 = 16380, which stays inside 16 bits, then
        // starts again at 0.
        samples.push_back(ramp ? static_cast<std::int16_t>((i % SoundGameFixture::rampPeriod) * 4) : sampleOf(left));
    }
    return testmedia::wav(2, 48000, samples);
}

std::string soundTemplate(const std::string& name, const std::string& clipReference, bool loop) {
    // `clipReference` goes in unquoted because it is a JSON object itself, while `name` is put
    // between quotes here.
    return R"({"name": ")" + name + R"(", "components": [{"type": "SoundSource", "clip": )" + clipReference +
           R"(, "loop": )" + (loop ? "true" : "false") + R"(, "volume": 1.0, "playAtStart": false}]})";
}

const char* mainScript = R"(
function Main()
    print("sound game: Main")
end
)";

} // namespace

// `host` is declared before `device` and `sound`, so its engine exists when the device is taken
// from it.
SoundGameFixture::SoundGameFixture(bool withLongMusic)
    : device(audio::SoundDevice::of(host.fx.engine())), sound(device) {
    testsupport::GameSource source;
    const auto addSound = [&source](const std::string& bundle, const std::string& clipName, const std::string& wav,
                                    bool loop) {
        source.write("" + bundle + "/" + clipName + ".wav", wav);
        source.write("" + bundle + "/" + bundle + ".template",
                      soundTemplate(bundle, R"({"asset": ")" + clipName + R"("})", loop));
    };
    addSound("sound_click", "click", clip(clickLevel, clickFrames, false), false);
    addSound("sound_long", "long", clip(longLevel, 48000, false), false);
    addSound("sound_late", "late", clip(clickLevel, clickFrames, false), false);
    addSound("bgm_main", "main", clip(mainLevel, 9600, true), true);
    addSound("bgm_a", "a", clip(musicALevel, 4800, false), true);
    addSound("single_voice", "voice", clip(singleLevel, 9600, true), false);
    // A sound whose clip lies in a bundle of its own, which the manifest lists as its dependency.
    source.write("music_common/b.wav", clip(musicBLevel, 4800, false));
    source.write("bgm_b/bgm_b.template", soundTemplate("bgm_b", R"({"bundle": "music_common", "asset": "b"})", true));
    // A bundle whose first asset is a template without a sound source.
    source.write("sound_mute/sound_mute.template", R"({"name": "sound_mute"})");
    source.write("sound_mute/mute.wav", clip(clickLevel, 100, false));
    source.write("lua/Main.lua", mainScript);
    if (withLongMusic) {
        longMusic = testmedia::ogg(2, 48000, static_cast<int>(longMusicSeconds * 48000));
        source.write("bgm_long/long.ogg", longMusic);
        source.write("bgm_long/bgm_long.template", soundTemplate("bgm_long", R"({"asset": "long"})", true));
    }

    source.buildInto(host.fx.builtin().path());
    host.addHost();
}

SoundGameFixture::~SoundGameFixture() = default;

bool SoundGameFixture::runUntil(const std::string& luaCondition, int maxFrames) {
    // `eval` gives text, so the condition must come out as the boolean true; a value such as 1
    // keeps the loop waiting.
    return host.fx.runUntil([&] { return eval(luaCondition) == "true"; }, maxFrames);
}

int SoundGameFixture::rampAt(std::size_t frame) const {
    // Undoes the clip's scaling: step 904 is stored as 3616, is heard as 3616 / 32768, and times
    // 8192 gives 904 again.
    return static_cast<int>(std::lround(sound.right(frame) * 8192));
}

void SoundGameFixture::hideBundle(const std::string& name) {
    fs::rename(host.fx.builtin().path() + "/data/" + name, hiddenBundles.file(name));
}

void SoundGameFixture::restoreBundleToPersistent(const std::string& name) {
    fs::create_directories(host.fx.persistent().path() + "/data");
    fs::copy_file(hiddenBundles.file(name), host.fx.persistent().path() + "/data/" + name);
}

} // namespace sounds
