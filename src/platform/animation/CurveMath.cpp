#include "platform/animation/CurveMath.h"

#include <algorithm>

namespace animation {

namespace {

using Key = bundle::MotionClip::Key;

// The index i of the segment with keys[i].time <= time < keys[i + 1].time, for a time inside the
// curve. Forward steps from the hint first (how playing goes), then a search by halves.
template <class Item>
std::uint32_t segment(const std::vector<Item>& items, double time, std::uint32_t hint) {
    const std::size_t n = items.size();
    std::size_t i = hint < n ? hint : 0;
    if (items[i].time <= time) {
        for (int steps = 0; steps < 4; ++steps) {
            if (i + 1 >= n || items[i + 1].time > time) return static_cast<std::uint32_t>(i);
            ++i;
        }
    }
    const auto after = std::upper_bound(items.begin(), items.end(), time, [](double t, const Item& k) { return t < k.time; });
    return static_cast<std::uint32_t>(std::max<std::ptrdiff_t>(after - items.begin() - 1, 0));
}

float hermite(const Key& a, const Key& b, double time) {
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

float sampleCurve(const std::vector<Key>& keys, double time, std::uint32_t& hint) {
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    hint = segment(keys, time, hint);
    const Key& a = keys[hint];
    const Key& b = keys[hint + 1];
    switch (a.interpolation) {
    case bundle::Interpolation::Constant: return a.value;
    case bundle::Interpolation::Linear:
        return static_cast<float>(a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time)));
    case bundle::Interpolation::Cubic: return hermite(a, b, time);
    }
    return a.value;
}

std::uint32_t stepAt(const std::vector<bundle::MotionClip::Step>& steps, double time, std::uint32_t& hint) {
    if (steps.size() == 1 || time < steps.front().time) return 0;
    hint = segment(steps, time, hint);
    return hint;
}

} // namespace animation
