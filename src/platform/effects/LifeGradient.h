#pragma once
#include <vector>

#include "platform/engine/Color.h"

namespace effects {

// A colour along a particle's life (0 born, 1 gone): straight blends between keys, the first
// key's colour before it and the last's after it. It multiplies the particle's starting colour.
class LifeGradient {
public:
    struct Key {
        float at = 0;
        engine::Color color{1, 1, 1, 1};
    };

    LifeGradient() = default;
    // Keys by `at` from 0 to 1, rising, at least one: std::invalid_argument otherwise.
    explicit LifeGradient(std::vector<Key> keys);

    engine::Color at(float t) const;
    bool isWhite() const { return keys_.empty(); }

private:
    std::vector<Key> keys_;
};

} // namespace effects
