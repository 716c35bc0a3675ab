/*
 * Looks up a step track's current step through KeyCurve's segment search; the list must not be
 * empty.
 */
#include "platform/animation/CurveMath.h"

namespace animation {

std::uint32_t stepAt(const std::vector<bundle::MotionClip::Step>& steps, double time, std::uint32_t& hint) {
    if (steps.size() == 1 || time < steps.front().time) return 0;
    hint = bundle::KeyCurve::segmentOf(steps, time, hint);
    return hint;
}

} // namespace animation
