/*
 * Publishes AudioManager to Lua as a class derived from ScriptComponent, by handing its member
 * pointers to a ClassBinder in one chained expression.
 */
#include "audio/AudioManagerWrap.h"

#include "audio/AudioManager.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/ConvertTask.h"

// Scripts use the quoted names, so a renamed C++ method must keep its string here. `instance` gets
// only a getter, whose lambda takes the address of what instance() returns; `enableAudio` also
// gets a setter.
void AudioManagerWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<AudioManager>(binder, "AudioManager", lua::base<engine::ScriptComponent>())
        .function("Clear", &AudioManager::Clear)
        .function("PlayAudio", &AudioManager::PlayAudio)
        .function("PlaySingleAudio", &AudioManager::PlaySingleAudio)
        .function("PlayBackAudio", &AudioManager::PlayBackAudio)
        .function("LoadAudioSource", &AudioManager::LoadAudioSource)
        .staticProperty("instance", [] { return &AudioManager::instance(); })
        .property("enableAudio", &AudioManager::enableAudio, &AudioManager::setEnableAudio);
}
