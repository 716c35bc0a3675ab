#pragma once

namespace lua {
class Binder;
}

namespace sounds {

// The scripts' view of the audio manager: AudioManager with its script-visible members.
class AudioManagerWrap {
public:
    // Binds the class into the binder's current module; ScriptComponent must be bound already.
    static void Register(lua::Binder& binder);
};

} // namespace sounds
