/*
 * Translates SDL's controller events into the engine's pad events. An added pad is opened and
 * recorded in open_ with its SDL instance and a small pad number; later button, axis and removal
 * events carry the instance, which is looked up there to find the number. Events from pads not in
 * open_ are dropped, as are buttons and axes with no engine counterpart.
 */
#include "platform/desktop/SdlPads.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/input/InputService.h"

namespace desktop {

namespace {

std::optional<input::PadButton> buttonOf(Uint8 button) {
    using B = input::PadButton;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return B::A;
    case SDL_CONTROLLER_BUTTON_B: return B::B;
    case SDL_CONTROLLER_BUTTON_X: return B::X;
    case SDL_CONTROLLER_BUTTON_Y: return B::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return B::Select;
    case SDL_CONTROLLER_BUTTON_GUIDE: return B::Home;
    case SDL_CONTROLLER_BUTTON_START: return B::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return B::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return B::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return B::LeftBumper;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return B::RightBumper;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return B::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return B::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return B::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return B::Right;
    default: return std::nullopt;
    }
}

std::optional<input::PadAxis> axisOf(Uint8 axis) {
    using A = input::PadAxis;
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return A::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return A::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return A::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return A::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return A::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return A::RightTrigger;
    default: return std::nullopt;
    }
}

// SDL's -32768 to 32767, y down, as -1 to 1 with y up.
float valueOf(input::PadAxis axis, Sint16 raw) {
    // Dividing by 32767 takes -32768 slightly below -1, hence the clamp. A stick pushed fully down
    // reads 32767 and comes out as -1; triggers keep their sign.
    const float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    return axis == input::PadAxis::LeftY || axis == input::PadAxis::RightY ? -v : v;
}

} // namespace

SdlPads::SdlPads() {
    // Remembered so that the destructor quits the subsystem only if this start succeeded, since
    // SDL counts starts and quits.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) engine::Log::warning(std::string("no gamepads: ") + SDL_GetError());
}

SdlPads::~SdlPads() {
    // The controllers go first, while the subsystem they belong to is still running.
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlPads::idOf(SDL_JoystickID instance) const {
    for (const OpenPad& p : open_) {
        if (p.instance == instance) return p.id;
    }
    // Cannot clash with a real pad, as numbers start at 0.
    return -1;
}

int SdlPads::freeId() const {
    // With pads 0 and 2 open this gives 1, so a pad plugged in later takes over the gap and the
    // others keep their numbers.
    int id = 0;
    while (std::any_of(open_.begin(), open_.end(), [&](const OpenPad& p) { return p.id == id; })) ++id;
    return id;
}

void SdlPads::handle(const SDL_Event& e, input::InputService& input) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // Added events name the device's index; the others its instance.
        GameControllerPtr controller(SDL_GameControllerOpen(e.cdevice.which));
        if (!controller) return;
        const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
        // A pad announced twice keeps its first entry and number, and no second connect is fed.
        if (idOf(instance) >= 0) return;
        const char* name = SDL_GameControllerName(controller.get());
        const int id = freeId();
        // The name read above stays usable after the move, because the controller it belongs to
        // remains open in open_.
        open_.push_back({instance, id, std::move(controller)});
        input.feed(input::InputEvent::padConnect(id, name ? name : "pad " + std::to_string(id)));
        return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const int id = idOf(e.cdevice.which);
        if (id < 0) return;
        // Erasing the entry frees the number for the next pad; id was copied out beforehand, so
        // the disconnect can still name it.
        std::erase_if(open_, [&](const OpenPad& p) { return p.id == id; });
        input.feed(input::InputEvent::padDisconnect(id));
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int id = idOf(e.cbutton.which);
        const auto button = buttonOf(e.cbutton.button);
        if (id >= 0 && button)
            input.feed(input::InputEvent::padButtonChange(id, *button, e.type == SDL_CONTROLLERBUTTONDOWN));
        return;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int id = idOf(e.caxis.which);
        const auto axis = axisOf(e.caxis.axis);
        if (id >= 0 && axis) input.feed(input::InputEvent::padAxisMove(id, *axis, valueOf(*axis, e.caxis.value)));
        return;
    }
    default: return;
    }
}

} // namespace desktop
