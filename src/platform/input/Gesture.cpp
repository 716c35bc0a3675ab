/*
 * Names gesture kinds and phases, and finds a kind by its name, with the enum's value as the index
 * into a table, so each table must keep the order of its enum.
 */
#include "platform/input/Gesture.h"

#include <array>

namespace input {

namespace {
constexpr std::array<std::string_view, kGestureKindCount> kKinds{"tap", "doubletap", "longpress",
                                                                 "pan", "pinch",     "rotate"};
constexpr std::array<std::string_view, 4> kPhases{"began", "changed", "ended", "cancelled"};
} // namespace

std::optional<GestureKind> gestureKindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (kKinds[i] == name) return static_cast<GestureKind>(i);
    }
    return std::nullopt;
}

std::string gestureKindName(GestureKind kind) { return std::string(kKinds[static_cast<std::size_t>(kind)]); }

// Written out by hand: a new kind has to be added here as well as in kKinds.
std::string gestureKindNames() { return "tap, doubletap, longpress, pan, pinch, rotate"; }

std::string gesturePhaseName(GesturePhase phase) { return std::string(kPhases[static_cast<std::size_t>(phase)]); }

} // namespace input
