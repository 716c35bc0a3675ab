#include "platform/desktop/SdlPads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "support/EngineFixture.h"

namespace {

using input::PadAxis;
using input::PadButton;

// A pad made by SDL's virtual joystick driver, as SDL's game controller API shows a real one; no
// display is needed.
class SdlPadsTest : public ::testing::Test {
protected:
    // Without a window nothing has the focus: the pad's events must come all the same.
    SdlPadsTest() { SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); }
    // SDL_Quit takes the hint back, and frees what SDL keeps of it.
    ~SdlPadsTest() override { SDL_Quit(); }
    input::InputService& input() { return input::InputService::of(fx.engine()); }
    // Hands SDL's events to the pads, a frame each round, until the condition holds (two seconds at most).
    bool pumpUntil(desktop::SdlPads& pads, const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            SDL_JoystickUpdate();
            SDL_Event e;
            while (SDL_PollEvent(&e)) pads.handle(e, input());
            fx.frame();
            if (condition()) return true;
        }
        return false;
    }
    static int attach() {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Virtual Pad";
        return SDL_JoystickAttachVirtualEx(&d);
    }

    testsupport::EngineFixture fx{[](engine::Engine& e) { input::InputService::install(e); }};
};

TEST_F(SdlPadsTest, APadPluggedInConnectsItsButtonsAndAxesFollowAndPullingItOutDisconnects) {
    desktop::SdlPads pads;
    ASSERT_TRUE(pads.available());
    const int index = attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(pumpUntil(pads, [&] { return input().pads().find(0) != nullptr; })) << "the pad never connected";
    EXPECT_EQ(input().pads().find(0)->name, "Virtual Pad");
    EXPECT_EQ(pads.count(), 1);

    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_TRUE(stick) << SDL_GetError();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_TRUE(pumpUntil(pads, [&] {
        return input().pads().held(0, PadButton::Left) && input().pads().axis(0, PadAxis::LeftY) == 1 &&
               input().pads().axis(0, PadAxis::RightTrigger) == 1;
    })) << "the stick pushed up reads 1 (y up), the trigger all the way 1";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    EXPECT_TRUE(pumpUntil(pads, [&] { return !input().pads().held(0, PadButton::Left); }));
    SDL_JoystickClose(stick);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    EXPECT_TRUE(pumpUntil(pads, [&] { return input().pads().find(0) == nullptr; })) << "the pad never went";
    EXPECT_EQ(pads.count(), 0);
    EXPECT_EQ(input().pads().axis(0, PadAxis::LeftY), 0) << "gone: it reads as none";
}

} // namespace
