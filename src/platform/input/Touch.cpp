/*
 * Names a finger's phase by using the enum value as an index, so both orders must match.
 */
#include "platform/input/Touch.h"

#include <array>
#include <string_view>

namespace input {

std::string fingerPhaseName(FingerPhase phase) {
    constexpr std::array<std::string_view, 5> names{"down", "moving", "still", "lifted", "cancelled"};
    return std::string(names[static_cast<std::size_t>(phase)]);
}

} // namespace input
