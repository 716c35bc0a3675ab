#include "platform/audio/AudioBindings.h"

#include <memory>

#include "platform/audio/SoundSource.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"

namespace audio {

// A clip handed from a script to a sound source, which keeps it (and its samples) while it holds
// it: the clip is shared with the script's handle.
struct ClipArgument {
    std::shared_ptr<bundle::SoundClip> clip;
};

} // namespace audio

namespace lua {

template <>
struct Convert<audio::ClipArgument> {
    static audio::ClipArgument check(lua_State* L, int index) {
        bundle::SoundClip* clip = Convert<bundle::SoundClip*>::check(L, index);
        if (!clip) return {};
        std::shared_ptr<void> owner = ownerAt(L, index);
        if (!owner) throw Error("the SoundClip " + clip->name() + " is held by nobody and cannot be played");
        return {std::shared_ptr<bundle::SoundClip>(std::move(owner), clip)};
    }
    static bool is(lua_State* L, int index) { return Convert<bundle::SoundClip*>::is(L, index); }
};

} // namespace lua

namespace audio {

void AudioBindings::Register(lua::Binder& binder) {
    lua::ClassBinder<SoundSource>(binder, "SoundSource", lua::base<engine::ScriptComponent>())
        .property("clip", &SoundSource::clip, [](SoundSource& s, ClipArgument c) { s.setClip(std::move(c.clip)); })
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
        .function("PlayOnce", [](SoundSource& s, ClipArgument c) { s.playOnce(std::move(c.clip)); },
                  [](SoundSource& s, ClipArgument c, float volumeScale) { s.playOnce(std::move(c.clip), volumeScale); });
}

} // namespace audio
