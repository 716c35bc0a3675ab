#pragma once
#include <string>
#include <vector>

namespace effects {

// A number along a particle's life, from 0 (born) to 1 (gone): one constant, a value between two
// constants fixed per particle (by the particle's own draw from 0 to 1), or straight lines
// between keys (before the first key its value, after the last the last's). The effects keep
// their curves in this one class so that a curve type shared with other layers can take its
// place without touching the simulation.
class LifeCurve {
public:
    struct Key {
        float at = 0;
        float value = 0;
    };
    enum class Kind { Constant, Between, Keys };

    LifeCurve() = default;
    static LifeCurve constant(float value);
    static LifeCurve between(float low, float high);
    // Keys by `at` from 0 to 1, rising, at least one: std::invalid_argument otherwise.
    static LifeCurve keys(std::vector<Key> keys);

    Kind kind() const { return kind_; }
    // The value at `t` (0 to 1) for a particle whose own draw is `pick` (0 to 1).
    float at(float t, float pick) const;
    bool isConstantOne() const { return kind_ == Kind::Constant && low_ == 1; }

private:
    Kind kind_ = Kind::Constant;
    float low_ = 1;
    float high_ = 1;
    std::vector<Key> keys_;
};

} // namespace effects
