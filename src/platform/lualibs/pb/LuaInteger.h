#pragma once
#include <lua.hpp>

#include <cstdint>
#include <optional>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/PbOptions.h"

namespace pb {

// Integers between Lua values and wire data. Scripts may give a number, a numeric string, a
// "#"-prefixed string ("#123", "#-0x1F", what int64_as_string writes) or an int64_t/uint64_t
// cdata; fields take the value's low bits, as C casts do, unless the state checks ranges.
class LuaInteger {
public:
    static constexpr int kCdataType = Int64Value::kCdataType;

    struct Value {
        bool negative = false;
        std::uint64_t magnitude = 0;  // modulo 2^64 when `overflow`
        bool integral = true;
        bool overflow = false;  // more than 64 bits: only the low ones are kept

        // The value's two's complement bits, wrapped to 64 bits.
        std::uint64_t bits() const { return negative ? ~magnitude + 1 : magnitude; }
        // Integral, and in [min, max] where min <= 0 <= max.
        bool within(std::int64_t min, std::uint64_t max) const;
    };

    // Nothing for values that are no integer in any of the accepted forms.
    static std::optional<Value> read(lua_State* L, int index);
    static Value fromDouble(double d);

    // A 64-bit integer as the mode wants it (see Int64Mode).
    static void push(lua_State* L, std::uint64_t bits, bool isUnsigned, Int64Mode mode);

private:
    static std::optional<Value> parse(const char* text, std::size_t length);
};

} // namespace pb
