#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bundle {

// How a curve goes from a key to the next: it keeps the key's value, goes in a straight line, or
// follows a cubic through the two keys with their slopes.
enum class Interpolation { Constant, Linear, Cubic };

// A curve of keyframes: one number over time, from key to key by each key's interpolation. It
// knows nothing of what it animates, so anything that moves a number along authored keys (clips,
// particles over their lives) samples it the same way.
class KeyCurve {
public:
    struct Key {
        double time = 0;
        float value = 0;
        Interpolation interpolation = Interpolation::Linear;
        float slopeIn = 0; // value per second, at the key from the left and to the right
        float slopeOut = 0;
        bool slopesGiven = false; // else fillSlopes works them out
        int line = 0;             // where a text read it; 0 for a key made in code
    };

    // In time order, each later than the one before (what readers check).
    std::vector<Key> keys;

    // The value at `time`: the first key's before it, the last key's after it. `hint` is the
    // segment the last call found: a caller that moves on starts its search there, so a frame costs
    // a step or two whatever the number of keys; a jump back searches by halves.
    float sample(double time, std::uint32_t& hint) const {
        // Most calls land in the segment of the last one: played on, a frame moves by a step.
        const std::size_t n = keys.size();
        if (hint + 1 < n && keys[hint].time <= time && time < keys[hint + 1].time) return within(hint, time);
        return search(time, hint);
    }
    float sample(double time) const {
        std::uint32_t hint = 0;
        return sample(time, hint);
    }
    // Slopes not given: the line through the neighbours on either side (a smooth curve through the
    // middle keys), flat at the first and last key.
    void fillSlopes();

    // The index i of the item with items[i].time <= time < items[i + 1].time (0 before the first),
    // for any list of items with a `time` in order. Forward steps from the hint first, then halves.
    template <class Item>
    static std::uint32_t segmentOf(const std::vector<Item>& items, double time, std::uint32_t hint);

private:
    // The value inside the segment from keys[i] to keys[i + 1].
    float within(std::uint32_t i, double time) const;
    float search(double time, std::uint32_t& hint) const;
};

template <class Item>
std::uint32_t KeyCurve::segmentOf(const std::vector<Item>& items, double time, std::uint32_t hint) {
    const std::size_t n = items.size();
    std::size_t i = hint < n ? hint : 0;
    if (items[i].time <= time) {
        for (int steps = 0; steps < 4; ++steps) {
            if (i + 1 >= n || items[i + 1].time > time) return static_cast<std::uint32_t>(i);
            ++i;
        }
    }
    const auto after =
        std::upper_bound(items.begin(), items.end(), time, [](double t, const Item& k) { return t < k.time; });
    return static_cast<std::uint32_t>(std::max<std::ptrdiff_t>(after - items.begin() - 1, 0));
}

} // namespace bundle
