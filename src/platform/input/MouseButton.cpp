/*
 * Converts mouse buttons to and from names; a button's enum value is its index in kNames, so both
 * must keep the same order, and unknown names give nullopt.
 */
#include "platform/input/MouseButton.h"

#include <array>

namespace input {

namespace {
constexpr std::array<std::string_view, kMouseButtonCount> kNames{"left", "right", "middle"};
}

std::optional<MouseButton> mouseButtonFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<MouseButton>(i);
    }
    return std::nullopt;
}

std::string mouseButtonName(MouseButton button) { return std::string(kNames[static_cast<std::size_t>(button)]); }

std::string mouseButtonNames() { return "left, right, middle"; }

} // namespace input
