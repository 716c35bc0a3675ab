#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace input {

// The mouse's buttons. The left one drives the UI's event system; all three are polled.
enum class MouseButton { Left, Right, Middle };
inline constexpr int kMouseButtonCount = 3;

// "left", "right" or "middle".
std::optional<MouseButton> mouseButtonFromName(std::string_view name);
std::string mouseButtonName(MouseButton button);
// The names as a list for messages: "left, right, middle".
std::string mouseButtonNames();

} // namespace input
