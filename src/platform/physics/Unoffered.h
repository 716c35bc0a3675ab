#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace physics {

// The physics types of 3D engines that a 2D world has no use for, and why: templates naming them
// and scripts requiring them get this text.
std::optional<std::string> unofferedReason(std::string_view type);
const std::vector<std::string>& unofferedTypes();

} // namespace physics
