#include "platform/lualibs/pb/LuaInteger.h"

#include <cmath>

namespace pb {

namespace {

constexpr double kTwoPow64 = 18446744073709551616.0;

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than either base, so the digit loop in parse stops at this character.
    return 99;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

} // namespace

bool LuaInteger::Value::within(std::int64_t min, std::uint64_t max) const {
    if (!integral || overflow) return false;
    if (!negative || magnitude == 0) return magnitude <= max;
    if (min >= 0) return false;
    // Negating min + 1 instead of min avoids overflow at INT64_MIN: -128 gives 127 + 1 = 128, and
    // INT64_MIN gives 2^63.
    const std::uint64_t limit = static_cast<std::uint64_t>(-(min + 1)) + 1;
    return magnitude <= limit;
}

LuaInteger::Value LuaInteger::fromDouble(double d) {
    Value v;
    if (std::isnan(d)) {
        v.integral = false;
        v.overflow = true;
        return v;
    }
    v.negative = d < 0;
    const double a = std::fabs(d);
    const double t = std::trunc(a);
    v.integral = t == a;
    // Infinities land here too.
    if (t >= kTwoPow64) {
        v.overflow = true;
    } else {
        v.magnitude = static_cast<std::uint64_t>(t);
    }
    return v;
}

// Signs and "#" in front (as many as given, each '-' flipping the sign), then decimal digits or
// "0x" and hexadecimal digits; blanks around are allowed. Exact, with a flag beyond 64 bits.
std::optional<LuaInteger::Value> LuaInteger::parse(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length && isSpace(text[i])) ++i;
    Value v;
    while (i < length && (text[i] == '#' || text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') v.negative = !v.negative;
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    const std::size_t digitsStart = i;
    for (; i < length; ++i) {
        const int d = digitValue(text[i]);
        if (d >= static_cast<int>(base)) break;
        const std::uint64_t next = v.magnitude * base + static_cast<unsigned>(d);
        // Tests the old magnitude, before the wrapped product replaces it. For
        // "18446744073709551616" the last step has 1844674407370955161 > (UINT64_MAX - 6) / 10, so
        // the flag is set and the magnitude wraps to 0.
        if (v.magnitude > (UINT64_MAX - static_cast<unsigned>(d)) / base) v.overflow = true;
        v.magnitude = next;
    }
    if (i == digitsStart) return std::nullopt;
    while (i < length && isSpace(text[i])) ++i;
    // Anything left over rejects the text as a whole, so "12a" is no integer rather than 12.
    if (i != length) return std::nullopt;
    return v;
}

std::optional<LuaInteger::Value> LuaInteger::read(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        return fromDouble(lua_tonumber(L, index));
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        if (std::optional<Value> exact = parse(text, length)) return exact;
        // Other numerals Lua reads ("1e3", "2.5") go through a number.
        if (lua_isnumber(L, index)) return fromDouble(lua_tonumber(L, index));
        return std::nullopt;
    }
    case kCdataType: {
        const Int64Value::Value boxed = Int64Value::read(L, index);
        if (boxed.kind == Int64Value::Kind::None) return std::nullopt;
        Value v;
        v.negative = boxed.kind == Int64Value::Kind::Signed && static_cast<std::int64_t>(boxed.bits) < 0;
        // Negating in unsigned arithmetic also works for INT64_MIN, whose magnitude 2^63 has no
        // signed form.
        v.magnitude = v.negative ? ~boxed.bits + 1 : boxed.bits;
        return v;
    }
    default:
        return std::nullopt;
    }
}

void LuaInteger::pushText(lua_State* L, std::uint64_t bits, bool isUnsigned, bool hex) {
    const bool negative = !isUnsigned && static_cast<std::int64_t>(bits) < 0;
    std::uint64_t magnitude = negative ? ~bits + 1 : bits;
    const unsigned base = hex ? 16 : 10;
    // "#-0x" and 16 digits at most.
    char text[24];
    char* p = text + sizeof(text);
    do {
        *--p = "0123456789ABCDEF"[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    if (hex) {
        *--p = 'x';
        *--p = '0';
    }
    if (negative) *--p = '-';
    *--p = '#';
    lua_pushlstring(L, p, static_cast<std::size_t>(text + sizeof(text) - p));
}

void LuaInteger::push(lua_State* L, std::uint64_t bits, bool isUnsigned, Int64Mode mode) {
    const auto asSigned = static_cast<std::int64_t>(bits);
    switch (mode) {
    case Int64Mode::Number:
        if (exactAsDouble(bits, isUnsigned)) {
            lua_pushnumber(L, isUnsigned ? static_cast<double>(bits) : static_cast<double>(asSigned));
        } else {
            pushText(L, bits, isUnsigned, false);
        }
        return;
    case Int64Mode::Cdata:
        isUnsigned ? Int64Value::pushUnsigned(L, bits) : Int64Value::pushSigned(L, asSigned);
        return;
    case Int64Mode::String:
    case Int64Mode::HexString:
        break;
    }
    // Values of 32 bits stay numbers; only the wider ones become strings.
    const bool fits = isUnsigned ? bits <= UINT32_MAX
                                 : asSigned >= INT32_MIN && asSigned <= static_cast<std::int64_t>(UINT32_MAX);
    if (fits) {
        lua_pushnumber(L, isUnsigned ? static_cast<double>(bits) : static_cast<double>(asSigned));
    } else {
        pushText(L, bits, isUnsigned, mode == Int64Mode::HexString);
    }
}

} // namespace pb
