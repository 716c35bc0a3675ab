/*
 * Exposes the audio manager to scripts. The sound calls go through small lambdas that take the
 * name as a NulFreeString, because it ends up as a bundle file name, and hand it to the manager;
 * the manager's public state fields are not bound.
 */
#include "sounds/AudioManagerWrap.h"

#include "sounds/AudioManager.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/ConvertTask.h"

namespace sounds {

// A sound's name is the name of its bundle file.
using Name = lua::NulFreeString;

void AudioManagerWrap::Register(lua::Binder& binder) {
    // Assigning enableAudio runs setEnableAudio, so it also starts or stops music. LoadAudioSource
    // returns a task that has not started yet.
    lua::ClassBinder<AudioManager>(binder, "AudioManager", lua::base<engine::ScriptComponent>())
        .function("Clear", &AudioManager::Clear)
        .function("PlayAudio", [](AudioManager& a, Name name) { a.PlayAudio(name); })
        .function("PlaySingleAudio", [](AudioManager& a, Name name) { a.PlaySingleAudio(name); })
        .function("PlayBackAudio", [](AudioManager& a, Name name) { a.PlayBackAudio(name); })
        .function("LoadAudioSource", [](AudioManager& a, Name name) { return a.LoadAudioSource(name); })
        .staticProperty("instance", [](engine::Engine& e) { return &AudioManager::instance(e); })
        .property("enableAudio", &AudioManager::enableAudio, &AudioManager::setEnableAudio);
}

} // namespace sounds
