#pragma once
#include "platform/effects/SeededRandom.h"

namespace effects {

// A particle's starting value: fixed (low == high) or drawn evenly between the two.
struct ValueRange {
    float low = 0;
    float high = 0;

    static ValueRange fixed(float v) { return {v, v}; }
    float pick(SeededRandom& random) const { return low == high ? low : random.between(low, high); }
};

} // namespace effects
