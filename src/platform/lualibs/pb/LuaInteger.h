#pragma once
#include <lua.hpp>

#include <bit>
#include <cstdint>
#include <optional>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/PbOptions.h"

namespace pb {

// Integers between Lua values and wire data. Scripts may give a number, a numeric string, a
// "#"-prefixed string ("#123", "#-0x1F", what the int64 options write) or an int64_t/uint64_t
// cdata; fields take the value's low bits, as C casts do, unless the state checks ranges. A value
// outside [-2^63, 2^64) has no 64-bit form at all and is refused rather than cut.
class LuaInteger {
public:
    static constexpr int kCdataType = Int64Value::kCdataType;

    struct Value {
        bool negative = false;
        std::uint64_t magnitude = 0;  // meaningless when `overflow`
        bool integral = true;
        bool overflow = false;  // beyond 64 bits, or not a number at all (NaN)

        // The value's two's complement bits, wrapped to 64 bits.
        std::uint64_t bits() const { return negative ? ~magnitude + 1 : magnitude; }
        // In [-2^63, 2^64): there are 64 bits that stand for it, as a signed or an unsigned value.
        bool fits64() const { return !overflow && (!negative || magnitude <= std::uint64_t{1} << 63); }
        // Integral, and in [min, max] where min <= 0 <= max.
        bool within(std::int64_t min, std::uint64_t max) const;
    };

    // Nothing for values that are no integer in any of the accepted forms.
    static std::optional<Value> read(lua_State* L, int index);
    static Value fromDouble(double d);
    // The text forms alone: signs and "#" in front, decimal or "0x" hexadecimal digits.
    static std::optional<Value> parse(const char* text, std::size_t length);

    // A 64-bit integer as the mode wants it (see Int64Mode).
    static void push(lua_State* L, std::uint64_t bits, bool isUnsigned, Int64Mode mode);
    // True when a double holds the integer exactly, so that it may reach scripts as a number.
    static bool exactAsDouble(std::uint64_t bits, bool isUnsigned) {
        const bool negative = !isUnsigned && static_cast<std::int64_t>(bits) < 0;
        const std::uint64_t magnitude = negative ? ~bits + 1 : bits;
        // Every integer up to 2^53 has a double of its own; above, trailing zeros cost nothing
        // of a double's 53 significant bits.
        return magnitude <= std::uint64_t{1} << 53 || std::bit_width(magnitude) - std::countr_zero(magnitude) <= 53;
    }
    // "#" and the decimal digits (or "#0x" and hexadecimal ones, or "#-" ... for negatives).
    static void pushText(lua_State* L, std::uint64_t bits, bool isUnsigned, bool hex);
};

} // namespace pb
