#pragma once
#include <cstdint>
#include <vector>

#include "platform/bundle/MotionClip.h"

namespace animation {

// The step in force at `time`: the last one at or before it (the first one before it begins).
// `hint` is the step the last call found, as for bundle::KeyCurve::sample.
std::uint32_t stepAt(const std::vector<bundle::MotionClip::Step>& steps, double time, std::uint32_t& hint);

} // namespace animation
