/*
 * Builds and reads the three kinds of curve. The factories check and fill a curve, and `at` relies
 * on what they checked: there is a first key, and neighbouring keys differ in `at`.
 */
#include "platform/effects/LifeCurve.h"

#include <cmath>
#include <stdexcept>

namespace effects {

LifeCurve LifeCurve::constant(float value) {
    LifeCurve c;
    c.low_ = c.high_ = value;
    return c;
}

LifeCurve LifeCurve::between(float low, float high) {
    LifeCurve c;
    c.kind_ = Kind::Between;
    c.low_ = low;
    c.high_ = high;
    return c;
}

LifeCurve LifeCurve::keys(std::vector<Key> keys) {
    if (keys.empty()) throw std::invalid_argument("a curve has at least one key");
    // Starting below the allowed range lets the first key stand at 0.
    float last = -1;
    for (const Key& k : keys) {
        if (!std::isfinite(k.at) || !std::isfinite(k.value) || k.at < 0 || k.at > 1)
            throw std::invalid_argument("a curve's key is at 0 to 1 with a number for its value");
        if (k.at <= last) throw std::invalid_argument("a curve's keys rise in `at`, each after the one before");
        last = k.at;
    }
    LifeCurve c;
    c.kind_ = Kind::Keys;
    c.keys_ = std::move(keys);
    return c;
}

float LifeCurve::at(float t, float pick) const {
    switch (kind_) {
    case Kind::Constant: return low_;
    case Kind::Between: return low_ + (high_ - low_) * pick;
    case Kind::Keys: break;
    }
    if (t <= keys_.front().at) return keys_.front().value;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Key& b = keys_[i];
        if (t > b.at) continue;
        const Key& a = keys_[i - 1];
        // Keys 1 at 0 and 3 at 0.5, read at 0.25, give 1 + 2 * 0.25 / 0.5 = 2. The divisor cannot
        // be 0, since `keys` refuses two keys at one place.
        return a.value + (b.value - a.value) * (t - a.at) / (b.at - a.at);
    }
    return keys_.back().value;
}

} // namespace effects
