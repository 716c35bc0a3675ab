/*
 * Maps signed integers to zigzag form and back, so small negatives make short varints, and
 * reinterprets floats as same-width integers bit for bit.
 */
#pragma once
#include <bit>
#include <cstdint>

namespace pb {

// The integer and floating-point conversions of the protobuf wire format.
struct WireConv {
    static constexpr std::uint32_t encodeSint32(std::int32_t v) {
        // v >> 31 is all ones for a negative v, else 0: -2 gives 0xFFFFFFFC ^ 0xFFFFFFFF = 3,
        // while 1 gives 2.
        return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
    }
    static constexpr std::int32_t decodeSint32(std::uint32_t z) {
        // ~(z & 1) + 1 negates the low bit to 0 or all ones: 3 gives 1 ^ 0xFFFFFFFF = -2.
        return static_cast<std::int32_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    static constexpr std::uint64_t encodeSint64(std::int64_t v) {
        return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    }
    static constexpr std::int64_t decodeSint64(std::uint64_t z) {
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    static std::uint32_t floatBits(float f) { return std::bit_cast<std::uint32_t>(f); }
    static float bitsFloat(std::uint32_t bits) { return std::bit_cast<float>(bits); }
    static std::uint64_t doubleBits(double d) { return std::bit_cast<std::uint64_t>(d); }
    static double bitsDouble(std::uint64_t bits) { return std::bit_cast<double>(bits); }
};

} // namespace pb
