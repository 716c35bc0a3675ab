#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/audio/SoundSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Task.h"

namespace engine {
class Engine;
}

namespace sounds {

// The game's sounds for the scripts: one music track, one single sound at a time (each replaces
// the one before) and any number of effects. A sound named N is the bundle n (N lower-cased, with
// its dependencies) whose first asset is a template carrying a SoundSource; it is loaded on first
// use, copied under the manager's host object as an object named N, cached by N and reused.
//
// Audio starts switched on unless the stored setting "voice" holds a value other than 0; the
// setting is read once, when the manager starts (its first frame), and never written. Until then
// effects and single sounds are ignored, while the music's name is kept and the music starts then.
// Lives on its own host object "AudioManager", which survives scene loads. Main thread only.
class AudioManager : public engine::ScriptComponent {
public:
    // The single instance on the running engine, made with its host object on first use (and
    // again only after it has been destroyed).
    static AudioManager& instance(engine::Engine& engine);

    std::string typeName() const override { return "AudioManager"; }
    void start() override;

    bool enableAudio() const { return mEnableAudio; }
    // A new value is stored; switching on plays the music last asked for, switching off stops the
    // music and the single sound (effects play on).
    void setEnableAudio(bool enable);

    // The music: a name that plays already goes on, another one replaces it, an empty one ends it.
    // The name is kept also while audio is off.
    void PlayBackAudio(const std::string& audioName);
    // The single sound: the same name starts again from the beginning, another replaces it.
    void PlaySingleAudio(const std::string& audioName);
    // An effect: plays (again from the beginning) at once when loaded, else once its load arrives,
    // however often it was asked for meanwhile.
    void PlayAudio(const std::string& audioName);
    // The load of one sound, not yet started; the manager runs the loads it begins on itself.
    // It ends at once for an empty name, a name that is loading and a cached one.
    engine::Task LoadAudioSource(const std::string& audioName);
    // Stops and destroys every cached sound and empties the cache; names and waiting effects stay.
    void Clear();

    // ---- state (public, as in the scripts' view of the design) ----
    std::map<std::string, engine::Ref<audio::SoundSource>> mAudioList;
    engine::Ref<audio::SoundSource> mSingleAudioSource;
    engine::Ref<audio::SoundSource> mBackAudioSource;
    std::string mSingleAudioName;
    std::string mBackAudioName;
    std::vector<std::string> mWaitPlayAudio;
    std::vector<std::string> mLoadingAudio;
    bool mEnableAudio = false;

private:
    static engine::Task loadTask(engine::Ref<AudioManager> self, std::string audioName);
    // The cached source of a name; an entry whose object was destroyed counts as none and goes.
    audio::SoundSource* cached(const std::string& audioName);
    void beginLoad(const std::string& audioName);
    void arrived(const std::string& audioName, audio::SoundSource& source);
    // Plays a source; a sound that cannot play (no voice left, a clip that does not decode) is
    // logged and the game goes on.
    static void playSource(audio::SoundSource& source);

};

} // namespace sounds
