/*
 * Converts gamepad buttons and axes to and from names through two arrays indexed by enum value.
 * The arrays must therefore follow the order of PadButton and PadAxis.
 */
#include "platform/input/PadControls.h"

#include <array>

namespace input {

namespace {

constexpr std::array<std::string_view, kPadButtonCount> kButtons{
    "a",          "b",          "x",           "y",  "select", "home", "start", "leftstick",
    "rightstick", "leftbumper", "rightbumper", "up", "down",   "left", "right",
};
constexpr std::array<std::string_view, kPadAxisCount> kAxes{"leftx",  "lefty",       "rightx",
                                                            "righty", "lefttrigger", "righttrigger"};

// The position found becomes the enum value: "x" is at index 2, which is PadButton::X. Matching is
// exact, so capitals are refused.
template <class E, std::size_t N>
std::optional<E> find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& names) {
    std::string out;
    // An empty result marks the first name, which gets no separator; this relies on no name being
    // empty.
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

} // namespace

std::optional<PadButton> padButtonFromName(std::string_view name) { return find<PadButton>(kButtons, name); }
// The value indexes the array unchecked, so it must be a real enumerator.
std::string padButtonName(PadButton button) { return std::string(kButtons[static_cast<std::size_t>(button)]); }
std::string padButtonNames() { return joined(kButtons); }
std::optional<PadAxis> padAxisFromName(std::string_view name) { return find<PadAxis>(kAxes, name); }
std::string padAxisName(PadAxis axis) { return std::string(kAxes[static_cast<std::size_t>(axis)]); }
std::string padAxisNames() { return joined(kAxes); }

} // namespace input
