#pragma once
#include <SDL.h>

#include <vector>

#include "platform/desktop/SdlPointers.h"

namespace input {
class InputService;
}

namespace desktop {

// The gamepads on SDL's game controller API, fed to the engine's input: a pad plugged in (and each
// one there when it starts) is opened and connected under the lowest free number from 0, its
// buttons and axes follow as SDL reports them (sticks' y turned so that up is positive), and a pad
// pulled out is disconnected. SDL knows the pads of its mapping database; the environment's
// SDL_GAMECONTROLLERCONFIG (mappings) or SDL_GAMECONTROLLERCONFIG_FILE (a file of them) add more.
// Without SDL's game controller subsystem there are no pads, which is no error.
class SdlPads {
public:
    SdlPads();
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    // Handles a controller event; other events are left alone.
    void handle(const SDL_Event& event, input::InputService& input);
    bool available() const { return started_; }
    int count() const { return static_cast<int>(open_.size()); }

private:
    struct OpenPad {
        SDL_JoystickID instance;
        int id;
        GameControllerPtr controller;
    };
    int idOf(SDL_JoystickID instance) const;
    int freeId() const;

    bool started_ = false;
    std::vector<OpenPad> open_;
};

} // namespace desktop
