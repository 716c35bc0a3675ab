#pragma once
#include <cstdint>

namespace effects {

// The emitter's own random numbers: the same seed gives the same particles in every run (a
// screenshot of a `--fixed-delta` run is the same picture each time), and no emitter's draws
// change another's. splitmix64 spreads the seed; xorshift64* draws.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed = 1) { reseed(seed); }

    void reseed(std::uint64_t seed) {
        std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        state_ = (z ^ (z >> 31)) | 1u; // never zero, which xorshift could not leave
    }
    // A number from 0 up to (not including) 1.
    float unit() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const std::uint64_t drawn = state_ * 0x2545F4914F6CDD1Dull;
        return static_cast<float>(drawn >> 40) * (1.0f / 16777216.0f);
    }
    float between(float low, float high) { return low + (high - low) * unit(); }

private:
    std::uint64_t state_ = 1;
};

} // namespace effects
