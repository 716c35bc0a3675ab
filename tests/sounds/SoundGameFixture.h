#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RenderedSound.h"
#include "startup/ScriptHostFixture.h"
#include "support/TempDir.h"

namespace audio {
class SoundDevice;
}

namespace sounds {

// The scripts' audio as a game meets it: sound bundles built by bundletool from WAV files and
// templates into the built-in directory, the script host running the game's Main.lua, and the
// sound device rendering every frame, with what it rendered kept for the test.
//
// The clips are stereo at 48 kHz, so each is heard as its own sample values, and each sound has a
// level of its own on the left channel; the levels are powers of two, so that what plays at once
// can be read off their sum. Music and the single sound carry a ramp on the right channel, so
// that a restart shows. The long music, made only when asked for, is a stereo 48 kHz Ogg tone.
class SoundGameFixture {
public:
    static constexpr float clickLevel = 0.25f;      // sound_click, 4400 sample frames
    static constexpr std::size_t clickFrames = 4400;
    static constexpr float longLevel = 1.0f / 16;   // sound_long, one second
    static constexpr float mainLevel = 0.125f;      // bgm_main, loops over 9600 frames, ramp
    static constexpr float musicALevel = 0.5f;      // bgm_a, loops
    static constexpr float musicBLevel = -0.125f;   // bgm_b, loops; its clip is in music_common
    static constexpr float singleLevel = 1.0f / 32; // single_voice, 9600 frames, ramp
    static constexpr int rampPeriod = 4096;

    // With long music: bgm_long, a looping Ogg Vorbis clip long enough to be streamed.
    static constexpr double longMusicSeconds = 10.5;
    explicit SoundGameFixture(bool withLongMusic = false);
    ~SoundGameFixture();

    // Runs Lua in the script host's state.
    void run(const std::string& code) const { host.run(code); }
    std::string eval(const std::string& expression) const { return host.eval(expression); }
    // Steps frames until `condition` holds (or fails the test after `maxFrames`).
    bool runUntil(const std::string& luaCondition, int maxFrames = 240);
    // The sample frame the next frame renders first.
    std::size_t now() const { return sound.frames(); }
    // The ramp's step at a rendered frame (the right channel's value in steps of the ramp).
    int rampAt(std::size_t frame) const;
    // Lays the bundle file data/<name> away, so that loading it fails, and puts it back into the
    // persistent directory (which loads prefer) later.
    void hideBundle(const std::string& name);
    void restoreBundleToPersistent(const std::string& name);

    startup::ScriptHostFixture host;
    std::string longMusic;  // the Ogg bytes of bgm_long's clip, when it was made
    testsupport::TempDir hiddenBundles;  // what hideBundle laid away
    audio::SoundDevice& device;
    testsupport::RenderedSound sound;
};

} // namespace sounds
