#pragma once
#include "platform/effects/SeededRandom.h"
#include "platform/engine/Color.h"

namespace effects {

// A particle's starting colour: fixed, or a blend between two drawn evenly (one draw for all four
// channels, so that the colours stay on the line between the two).
struct ColorRange {
    engine::Color low{1, 1, 1, 1};
    engine::Color high{1, 1, 1, 1};

    engine::Color pick(SeededRandom& random) const {
        if (low == high) return low;
        return low + (high - low) * random.unit();
    }
};

} // namespace effects
