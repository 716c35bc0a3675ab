#pragma once
#include <cstdint>
#include <string_view>

namespace pb {

// How 64-bit integers reach scripts: numbers (exact up to 2^53); numbers when they fit 32 bits and
// else "#"-prefixed decimal or hexadecimal strings; or (our own) int64_t/uint64_t cdata, always
// exact.
enum class Int64Mode : std::uint8_t { Number, String, HexString, Cdata };

// Which fields a decoded message table gets without them being on the wire. Auto acts as Copy for
// proto3 types and as None for the others.
enum class DefaultMode : std::uint8_t { Auto, None, Copy, Meta };

// The switches that pb.option sets, per pb state.
struct PbOptions {
    bool enumAsValue = false;
    Int64Mode int64 = Int64Mode::Number;
    DefaultMode defaults = DefaultMode::Auto;
    bool decodeHooks = false;
    bool encodeHooks = false;
    bool encodeDefaults = false;
    bool decodeDefaultArray = false;
    bool encodeOrder = false;
    bool decodeDefaultMessage = false;
    // Ours: integers that do not fit their field (or have a fraction) are errors, not wrapped.
    bool checkRanges = false;

    // Sets the option of that name; false when there is none.
    bool set(std::string_view name);
};

} // namespace pb
