/*
 * Checks a gradient's keys once when it is made, so that `at` can walk them in order and blend the
 * two around `t` without dividing by zero.
 */
#include "platform/effects/LifeGradient.h"

#include <cmath>
#include <stdexcept>

namespace effects {

LifeGradient::LifeGradient(std::vector<Key> keys) : keys_(std::move(keys)) {
    if (keys_.empty()) throw std::invalid_argument("a gradient has at least one key");
    float last = -1;
    for (const Key& k : keys_) {
        if (!std::isfinite(k.at) || k.at < 0 || k.at > 1) throw std::invalid_argument("a gradient's key is at 0 to 1");
        if (k.at <= last) throw std::invalid_argument("a gradient's keys rise in `at`, each after the one before");
        last = k.at;
    }
}

engine::Color LifeGradient::at(float t) const {
    // A gradient made without keys is white, which leaves the starting colour as it is when
    // multiplied.
    if (keys_.empty()) return {1, 1, 1, 1};
    if (t <= keys_.front().at) return keys_.front().color;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Key& b = keys_[i];
        if (t > b.at) continue;
        const Key& a = keys_[i - 1];
        // Alpha blends along with the colour channels.
        return a.color + (b.color - a.color) * ((t - a.at) / (b.at - a.at));
    }
    return keys_.back().color;
}

} // namespace effects
