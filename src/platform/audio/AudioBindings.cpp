/*
 * Exposes SoundSource to Lua as a class built on engine::ScriptComponent. Most entries bind
 * SoundSource's own members directly; where a script hands over a clip, a small lambda unwraps the
 * lua::Kept holder and moves its object on to the component.
 */
#include "platform/audio/AudioBindings.h"

#include <memory>

#include "platform/audio/SoundSource.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"

namespace audio {

void AudioBindings::Register(lua::Binder& binder) {
    // playing and paused are given a getter alone, so scripts influence them through the playback
    // functions rather than by assignment.
    lua::ClassBinder<SoundSource>(binder, "SoundSource", lua::base<engine::ScriptComponent>())
        .property("clip", &SoundSource::clip,
                  [](SoundSource& s, lua::Kept<bundle::SoundClip> c) { s.setClip(std::move(c.object)); })
        .property("volume", &SoundSource::volume, &SoundSource::setVolume)
        .property("pitch", &SoundSource::pitch, &SoundSource::setPitch)
        .property("loop", &SoundSource::loop, &SoundSource::setLoop)
        .property("playAtStart", &SoundSource::playAtStart, &SoundSource::setPlayAtStart)
        .property("time", &SoundSource::time, &SoundSource::setTime)
        .property("playing", &SoundSource::playing)
        .property("paused", &SoundSource::paused)
        .function("Play", &SoundSource::play)
        .function("Stop", &SoundSource::stop)
        .function("Pause", &SoundSource::pause)
        .function("Resume", &SoundSource::resume)
        .function(
            "PlayOnce", [](SoundSource& s, lua::Kept<bundle::SoundClip> c) { s.playOnce(std::move(c.object)); },
            [](SoundSource& s, lua::Kept<bundle::SoundClip> c, float volumeScale) {
                // With a second argument the script's volumeScale goes along; the one-argument
                // form above leaves the scale to playOnce.
                s.playOnce(std::move(c.object), volumeScale);
            });
}

} // namespace audio
