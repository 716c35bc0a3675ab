#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace input {

// A gamepad's buttons, by where they sit on a pad of the common layout: four face buttons (a at
// the bottom, b right, x left, y top), the three middle buttons, the sticks' clicks, the bumpers
// and the four ways of the direction pad.
enum class PadButton {
    A,
    B,
    X,
    Y,
    Select,
    Home,
    Start,
    LeftStick,
    RightStick,
    LeftBumper,
    RightBumper,
    Up,
    Down,
    Left,
    Right,
};
inline constexpr int kPadButtonCount = 15;

// A gamepad's axes: sticks from -1 to 1 (x to the right, y up), triggers from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxisCount = 6;

// Names: "a", "b", "x", "y", "select", "home", "start", "leftstick", "rightstick", "leftbumper",
// "rightbumper", "up", "down", "left", "right"; axes "leftx", "lefty", "rightx", "righty",
// "lefttrigger", "righttrigger".
std::optional<PadButton> padButtonFromName(std::string_view name);
std::string padButtonName(PadButton button);
std::string padButtonNames();
std::optional<PadAxis> padAxisFromName(std::string_view name);
std::string padAxisName(PadAxis axis);
std::string padAxisNames();

} // namespace input
