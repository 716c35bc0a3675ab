#pragma once

namespace lua {
class Binder;
}

namespace audio {

// Binds the sound player into the binder's current module (the engine module): SoundSource, the
// component that plays a SoundClip (bound with the bundle types). SoundClip must be bound already.
class AudioBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace audio
