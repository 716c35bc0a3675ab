/*
 * Finds the segment of a curve that holds a time and works out the value in it. search deals with
 * the times outside the keys, then within blends the two keys by the left one's interpolation.
 * fillSlopes has to run before cubic segments are sampled if their slopes were not given.
 */
#include "platform/bundle/KeyCurve.h"

namespace bundle {

namespace {

// Slopes are per second while u runs from 0 to 1, hence the factor span. Between values 0 and 1
// with flat slopes, a quarter of the way gives 0.15625.
float hermite(const KeyCurve::Key& a, const KeyCurve::Key& b, double time) {
    const double span = b.time - a.time;
    const double u = (time - a.time) / span;
    const double u2 = u * u;
    const double u3 = u2 * u;
    const double h00 = 2 * u3 - 3 * u2 + 1;
    const double h10 = u3 - 2 * u2 + u;
    const double h01 = -2 * u3 + 3 * u2;
    const double h11 = u3 - u2;
    return static_cast<float>(h00 * a.value + h10 * span * a.slopeOut + h01 * b.value + h11 * span * b.slopeIn);
}

} // namespace

float KeyCurve::search(double time, std::uint32_t& hint) const {
    if (keys.empty()) return 0;
    // Settling both ends first ensures that the segment found below has a key after it.
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    hint = segmentOf(keys, time, hint);
    return within(hint, time);
}

float KeyCurve::within(std::uint32_t i, double time) const {
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    switch (a.interpolation) {
    case Interpolation::Constant: return a.value;
    case Interpolation::Linear:
        return static_cast<float>(a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time)));
    case Interpolation::Cubic: return hermite(a, b, time);
    }
    return a.value;
}

void KeyCurve::fillSlopes() {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].slopesGiven) continue;
        float slope = 0;
        if (i > 0 && i + 1 < keys.size()) {
            // Keys at 0, 1 and 4 s with values 0, 5 and 8 give the middle one a slope of 8 / 4 =
            // 2.
            slope = static_cast<float>((keys[i + 1].value - keys[i - 1].value) / (keys[i + 1].time - keys[i - 1].time));
        }
        keys[i].slopeIn = keys[i].slopeOut = slope;
    }
}

} // namespace bundle
