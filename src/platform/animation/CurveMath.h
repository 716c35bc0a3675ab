#pragma once
#include <cstdint>
#include <vector>

#include "platform/bundle/MotionClip.h"

namespace animation {

// The value of a curve at `time` (the first key's value before it, the last key's after it).
// `hint` is the segment the last call found: a clip that plays on starts its search there, so a
// frame costs a step or two whatever the number of keys; a jump back searches by halves.
float sampleCurve(const std::vector<bundle::MotionClip::Key>& keys, double time, std::uint32_t& hint);

// The step in force at `time`: the last one at or before it (the first one before it begins).
std::uint32_t stepAt(const std::vector<bundle::MotionClip::Step>& steps, double time, std::uint32_t& hint);

} // namespace animation
