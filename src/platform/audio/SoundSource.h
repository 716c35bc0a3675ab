#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ScriptComponent.h"

namespace bundle {
class SoundClip;
}

namespace audio {

class ClipBuffer;
class ClipStream;
class SoundDevice;
class Voice;

// A component that plays a sound clip on its object: clip, volume, pitch, looping, whether it
// plays as soon as it becomes active, and the play position. While it plays it holds a voice of
// the engine's sound device; it gives the voice back when it stops, when the clip has played to
// its end, and when it or its object is destroyed. Extra clips played with playOnce sound over
// the clip, each on a voice of its own. A long clip streams: each voice that plays it decodes
// its own few buffers ahead of what is heard. Deactivating the component stops it.
class SoundSource : public engine::ScriptComponent {
public:
    SoundSource();
    ~SoundSource() override;
    std::string typeName() const override { return "SoundSource"; }

    const std::shared_ptr<bundle::SoundClip>& clip() const { return clip_; }
    // Another clip stops what plays.
    void setClip(std::shared_ptr<bundle::SoundClip> clip);
    float volume() const { return volume_; }
    void setVolume(float volume);  // 0 to 1
    float pitch() const { return pitch_; }
    void setPitch(float pitch);  // playback speed factor, 1/64 to 8
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playAtStart() const { return playAtStart_; }
    void setPlayAtStart(bool play) { playAtStart_ = play; }

    // The play position in seconds; while stopped, where the next play starts (0 after a stop).
    double time() const;
    void setTime(double seconds);
    // The clip is playing (not paused, not stopped, not at its end).
    bool playing() const;
    bool paused() const;

    // Plays the clip from the start (or from a time set while stopped); a clip that plays starts
    // again. Nothing plays without a clip, or while the component is inactive (a warning). Throws
    // VoicePoolFull when every voice plays, std::runtime_error when the clip cannot be played.
    void play();
    // Stops the clip and every extra clip, and gives their voices back.
    void stop();
    void pause();
    void resume();
    // Plays `clip` once over whatever plays, at volume × volumeScale; stop() ends it too.
    void playOnce(std::shared_ptr<bundle::SoundClip> clip, float volumeScale = 1);

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;
    void update() override;

private:
    struct ExtraVoice {
        std::unique_ptr<Voice> voice;
        float volumeScale;
    };
    SoundDevice& device() const;
    bool canPlay(const char* what) const;
    void applySettings(Voice& voice, float volumeScale, bool looping) const;
    double clipLength() const;
    // A clip made ready to play before a voice is taken for it: its shared buffer or its stream.
    struct LoadedClip {
        std::shared_ptr<ClipBuffer> buffer;
        std::unique_ptr<ClipStream> stream;
        void putOn(Voice& voice);
    };
    LoadedClip load(const std::shared_ptr<bundle::SoundClip>& clip) const;
    static void seek(Voice& voice, double seconds);

    std::shared_ptr<bundle::SoundClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playAtStart_ = false;
    bool paused_ = false;
    double startAt_ = 0;
    std::unique_ptr<Voice> voice_;
    std::vector<ExtraVoice> extras_;
};

} // namespace audio
