/*
 * Plays sounds by name in three ways: one background track, one single sound that replaces its
 * predecessor, and sounds that may overlap. Each play call looks in the cache of scene copies
 * first; on a miss it records the name and starts a load task. The task fetches the bundles,
 * spawns the template under the manager, caches its source and hands it to arrived, which compares
 * the name with the recorded ones to decide whether it plays. Requests made during a load
 * therefore take effect through those names, not through the task.
 */
#include "sounds/AudioManager.h"

#include <algorithm>
#include <cctype>

#include "core/EngineInstances.h"
#include "platform/audio/SoundDevice.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "resources/AssetManager.h"
#include "resources/BatchAsset.h"
#include "resources/KaAsset.h"

namespace sounds {

namespace {

constexpr const char* voiceSetting = "voice";

std::string lowerCase(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can give.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool erase(std::vector<std::string>& list, const std::string& name) {
    const auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool plays(const audio::SoundSource* source) { return source && source->playing(); }

std::string nameOf(const audio::SoundSource& source) { return source.gameObject()->name(); }

// The first asset of a sound's own bundle, when it is a template; otherwise nullptr and why not.
std::shared_ptr<bundle::ObjectTemplate> soundTemplate(const std::shared_ptr<resources::BatchAsset>& batch,
                                                      const std::string& bundleName, std::string& why) {
    const auto first = batch->GetAsset(0);
    const auto bundle = first ? first->AssetBundle() : nullptr;
    if (!bundle) {
        const std::string error = first ? first->Error() : std::string();
        why = "its bundle " + bundleName + " did not load (" + (error.empty() ? "no bundle" : error) + ")";
        return nullptr;
    }
    const auto names = bundle->assetNames();
    if (names.empty()) {
        why = "its bundle " + bundleName + " holds no asset";
        return nullptr;
    }
    auto found = std::dynamic_pointer_cast<bundle::ObjectTemplate>(bundle->loadAsset(names.front()));
    if (!found) why = "the first asset of its bundle " + bundleName + ", " + names.front() + ", is no template";
    return found;
}

void logUnloadable(const std::string& audioName, const std::string& why) {
    engine::Log::error("AudioManager: " + audioName + " cannot be loaded: " + why);
}

} // namespace

// ---- creation and the first frame ----

AudioManager& AudioManager::instance(engine::Engine& eng) {
    // One manager exists per engine: the first call creates and registers it, later calls return
    // the registered one.
    core::EngineInstances& instances = core::EngineInstances::of(eng);
    if (AudioManager* existing = instances.component<AudioManager>()) return *existing;
    audio::SoundDevice::of(eng);  // the sounds it copies into the scene need the device's sources
    engine::GameObject* host = eng.createObject("AudioManager");
    AudioManager* manager = host->addComponent<AudioManager>();
    instances.setComponent(typeid(AudioManager), manager);
    eng.keepAcrossScenes(host);
    return *manager;
}

// Audio starts enabled when the stored setting is 0, which is also the fallback; any other value
// turns it off.
void AudioManager::start() { setEnableAudio(gameObject()->engine().settings().getInt(voiceSetting, 0) == 0); }

// Switching on resumes the background track from its remembered name, even one requested while
// audio was off. Single and overlapping sounds are not resumed. Switching off stops the current
// single and background sources only.
void AudioManager::setEnableAudio(bool enable) {
    if (enable == mEnableAudio) return;
    mEnableAudio = enable;
    if (enable) {
        PlayBackAudio(mBackAudioName);
        return;
    }
    if (audio::SoundSource* single = mSingleAudioSource.get(); plays(single)) single->stop();
    if (audio::SoundSource* music = mBackAudioSource.get(); plays(music)) music->stop();
}

// ---- playing ----

void AudioManager::PlayBackAudio(const std::string& audioName) {
    // Stored before the enabled check, so that setEnableAudio can start this track later.
    mBackAudioName = audioName;
    if (!mEnableAudio) return;
    if (audio::SoundSource* music = mBackAudioSource.get()) {
        // Asking for the track that is already playing lets it run on without a restart; if it has
        // stopped, it starts again at full volume.
        if (nameOf(*music) == audioName) {
            if (music->playing()) return;
            music->setVolume(1);
            playSource(*music);
            return;
        }
        if (music->playing()) music->stop();
        mBackAudioSource = nullptr;
    }
    // An empty name ends here, after the old track was stopped, so it serves as a request for
    // silence.
    if (audioName.empty()) return;
    if (audio::SoundSource* source = cached(audioName)) {
        mBackAudioSource = source;
        source->setVolume(1);
        playSource(*source);
    } else {
        beginLoad(audioName);
    }
}

void AudioManager::PlaySingleAudio(const std::string& audioName) {
    if (!mEnableAudio) return;
    // The last request wins: if A and then B are asked for while both load, A's arrival finds B
    // recorded here and A is only cached. Unlike the background name, it is not recorded while
    // audio is off.
    mSingleAudioName = audioName;
    if (audio::SoundSource* single = mSingleAudioSource.get()) {
        if (nameOf(*single) == audioName) {
            // Unlike background music, a repeated request cuts the sound off and starts it again.
            if (single->playing()) single->stop();
            playSource(*single);
            return;
        }
        if (single->playing()) single->stop();
        mSingleAudioSource = nullptr;
    }
    if (audioName.empty()) return;
    if (audio::SoundSource* source = cached(audioName)) {
        mSingleAudioSource = source;
        playSource(*source);
    } else {
        beginLoad(audioName);
    }
}

void AudioManager::PlayAudio(const std::string& audioName) {
    if (audioName.empty() || !mEnableAudio) return;
    if (audio::SoundSource* source = cached(audioName)) {
        playSource(*source);
        return;
    }
    // A name waits at most once, so three requests during one load give a single play on arrival.
    if (!contains(mWaitPlayAudio, audioName)) mWaitPlayAudio.push_back(audioName);
    beginLoad(audioName);
}

// Empties the cache but keeps the recorded names and leaves running loads alone, so a sound that
// arrives afterwards is cached again and may play.
void AudioManager::Clear() {
    engine::Engine& eng = gameObject()->engine();
    for (auto& [name, ref] : mAudioList) {
        audio::SoundSource* source = ref.get();
        if (!source) continue;
        if (source->playing()) source->stop();
        // At once, not at the end of the frame: a play asked for later in this frame must not find
        // the old object still there.
        eng.destroyImmediate(source->gameObject());
    }
    mAudioList.clear();
}

// A source that fails to play is logged here, so the exception reaches neither the callers of the
// play methods nor the load task.
void AudioManager::playSource(audio::SoundSource& source) {
    try {
        source.play();
    } catch (const std::exception& e) {
        engine::Log::error("AudioManager: " + nameOf(source) + " does not play: " + e.what());
    }
}

// Looking up also tidies: an entry whose source is gone is dropped and reported as a miss, which
// lets loadTask fetch that sound again.
audio::SoundSource* AudioManager::cached(const std::string& audioName) {
    const auto it = mAudioList.find(audioName);
    if (it == mAudioList.end()) return nullptr;
    if (audio::SoundSource* source = it->second.get()) return source;
    mAudioList.erase(it);
    return nullptr;
}

// ---- loading ----

engine::Task AudioManager::LoadAudioSource(const std::string& audioName) {
    return loadTask(engine::Ref<AudioManager>(this), audioName);
}

void AudioManager::beginLoad(const std::string& audioName) { startTask(LoadAudioSource(audioName)); }

// The name is taken by value because the coroutine outlives the caller's string. The manager may
// be destroyed during a wait, so self is tested again after each co_await before it is used.
engine::Task AudioManager::loadTask(engine::Ref<AudioManager> self, std::string audioName) {
    if (!self || audioName.empty() || contains(self->mLoadingAudio, audioName) || self->cached(audioName)) co_return;
    // Entered before the first wait, so a second request for the same name ends at the check above
    // instead of loading twice.
    self->mLoadingAudio.push_back(audioName);

    // A sound asked for before the dependency manifest has loaded waits for it, instead of failing
    // and staying in the loading list for good.
    engine::Engine& eng = self->gameObject()->engine();
    resources::AssetManager& assets = resources::AssetManager::instance(eng);
    co_await assets.WaitInit();
    if (!self) co_return;
    std::shared_ptr<resources::BatchAsset> batch;
    try {
        // Only the bundle lookup uses lower case. The cache and the lists keep the caller's
        // spelling, so "Click" and "click" share a bundle name but become two cached copies.
        batch = resources::BatchAsset::CreateBatch(assets, assets.GetAllDependencies(lowerCase(audioName)),
                                        resources::AssetPathType::Type_RunAssets, {}, resources::AssetType::Default);
    } catch (const std::exception& e) {
        erase(self->mLoadingAudio, audioName);
        logUnloadable(audioName, e.what());
        co_return;
    }
    co_await batch->Wating();
    if (!self) co_return;

    batch->LoadAll();
    std::string why;
    const auto tmpl = soundTemplate(batch, lowerCase(audioName), why);
    // Removed before the outcome is known, so after any failure below a new request can try again.
    erase(self->mLoadingAudio, audioName);
    if (!tmpl) {
        logUnloadable(audioName, why);
        co_return;
    }
    engine::GameObject* copy = nullptr;
    try {
        copy = tmpl->spawn(eng);
    } catch (const std::exception& e) {
        engine::Log::error("AudioManager: " + audioName + " cannot be copied into the scene: " + e.what());
        co_return;
    }
    auto* source = copy->getComponent<audio::SoundSource>();
    if (!source) {
        logUnloadable(audioName, "its template " + copy->name() + " carries no SoundSource");
        copy->engine().destroy(copy);
        co_return;
    }
    // The play methods recognise their current source by its object's name, so the copy must carry
    // the requested name, not the template's.
    copy->setName(audioName);
    copy->transform()->setParent(self->transform());
    self->mAudioList[audioName] = source;
    self->arrived(audioName, *source);
}

// The arrival neither looks at whether audio is on nor sets the volume: a sound whose name is
// waiting or current starts, also after audio was switched off.
void AudioManager::arrived(const std::string& audioName, audio::SoundSource& source) {
    // One name can be waiting, single and background at once; the playing checks below keep a
    // source started here from being started again.
    if (erase(mWaitPlayAudio, audioName)) playSource(source);
    if (audioName == mSingleAudioName) {
        mSingleAudioSource = &source;
        if (!source.playing()) playSource(source);
    }
    if (audioName == mBackAudioName) {
        mBackAudioSource = &source;
        if (!source.playing()) playSource(source);
    }
}

} // namespace sounds
