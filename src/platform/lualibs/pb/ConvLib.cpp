// The `pb.conv` module: the integer and floating-point conversions of the wire format, for
// scripts that read or write wire data by hand, with lua-protobuf's wrapping: inputs are any
// integer form pb takes, cut to the width the function works on. encode_* gives what the wire
// carries (zigzag for sint, IEEE bits for float and double; an int32 is its 64-bit sign extension,
// given as the signed value, so encode_int32(0xFFFFFFFF) is -1), decode_* turns that back into the
// value. 64-bit results come as the int64 option says. Under check_ranges, encode inputs must fit
// their type.
#include <cstdint>
#include <optional>

#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/LuaInteger.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/PbStateWrap.h"
#include "platform/lualibs/pb/WireConv.h"

namespace pb {

namespace {

// The argument's bits; under check_ranges for an encode, it must lie in [min, max].
std::uint64_t bitsArg(lua_State* L, const char* function, const PbOptions& options, std::int64_t min,
                      std::uint64_t max) {
    const LuaArgs args(L, function);
    const std::optional<LuaInteger::Value> v = LuaInteger::read(L, 1);
    if (!v) {
        // A string that does not read as an integer is reported with its text, any other type as a
        // type error. Both branches have to leave the function, as v is dereferenced right after.
        if (lua_type(L, 1) == LUA_TSTRING)
            throw LuaFault("integer format error: '" + std::string(lua_tostring(L, 1)) + "'");
        args.typeError(1, "number/string");
    }
    // The 64-bit limit holds with or without check_ranges; a fraction is refused only under it.
    if (!v->fits64() || (options.checkRanges && !v->integral)) args.fail(1, "number has no integer representation");
    if (options.checkRanges && !v->within(min, max)) args.fail(1, "value out of range");
    return v->bits();
}

// Works on a copy of the options with checkRanges off, so decode inputs are never held to a type's
// range; the bounds passed on are then not consulted.
std::uint64_t anyBits(lua_State* L, const char* function, const PbOptions& options) {
    PbOptions loose = options;
    loose.checkRanges = false;
    return bitsArg(L, function, loose, INT64_MIN, UINT64_MAX);
}

// Keeps the value modulo 2^32: 0x1FFFFFFFF becomes 0xFFFFFFFF.
auto low32(std::uint64_t bits) { return static_cast<std::uint32_t>(bits); }

int encodeInt32(lua_State* L) {
    const PbOptions o = PbStateWrap::currentOptions(L);
    const auto v = static_cast<std::int32_t>(low32(bitsArg(L, "encode_int32", o, INT32_MIN, INT32_MAX)));
    // The widening has to start from the signed 32-bit value: from the unsigned one, 0xFFFFFFFF
    // would come out as 4294967295 instead of -1.
    LuaInteger::push(L, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)), false, o.int64);
    return 1;
}
int decodeInt32(lua_State* L) {
    // Cutting first makes both forms of a negative work: 0xFFFFFFFF and its 64-bit sign extension
    // each give -1. A 32-bit result fits a Lua number exactly, so the int64 option plays no part.
    lua_pushnumber(L, static_cast<std::int32_t>(low32(anyBits(L, "decode_int32", PbStateWrap::currentOptions(L)))));
    return 1;
}
int encodeUint32(lua_State* L) {
    // Without check_ranges -1 wraps to 4294967295; with it, a negative is out of range.
    lua_pushnumber(L, low32(bitsArg(L, "encode_uint32", PbStateWrap::currentOptions(L), 0, UINT32_MAX)));
    return 1;
}
int decodeUint32(lua_State* L) {
    lua_pushnumber(L, low32(anyBits(L, "decode_uint32", PbStateWrap::currentOptions(L))));
    return 1;
}
int encodeSint32(lua_State* L) {
    const std::uint64_t bits = bitsArg(L, "encode_sint32", PbStateWrap::currentOptions(L), INT32_MIN, INT32_MAX);
    // Zigzag puts the sign in the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3. The cast to signed
    // comes first because the mapping depends on the sign.
    lua_pushnumber(L, WireConv::encodeSint32(static_cast<std::int32_t>(low32(bits))));
    return 1;
}
int decodeSint32(lua_State* L) {
    lua_pushnumber(L, WireConv::decodeSint32(low32(anyBits(L, "decode_sint32", PbStateWrap::currentOptions(L)))));
    return 1;
}
int encodeInt64(lua_State* L) {
    const PbOptions o = PbStateWrap::currentOptions(L);
    // The bits stay as they are; true has them shown as unsigned, unlike encode_int32, which
    // passes false.
    LuaInteger::push(L, bitsArg(L, "encode_int64", o, INT64_MIN, INT64_MAX), true, o.int64);
    return 1;
}
int decodeInt64(lua_State* L) {
    const PbOptions o = PbStateWrap::currentOptions(L);
    // Differs from decode_uint64 only in the flag: the same bits are given as a signed value.
    LuaInteger::push(L, anyBits(L, "decode_int64", o), false, o.int64);
    return 1;
}
int encodeUint64(lua_State* L) {
    const PbOptions o = PbStateWrap::currentOptions(L);
    LuaInteger::push(L, bitsArg(L, "encode_uint64", o, 0, UINT64_MAX), true, o.int64);
    return 1;
}
int decodeUint64(lua_State* L) {
    const PbOptions o = PbStateWrap::currentOptions(L);
    LuaInteger::push(L, anyBits(L, "decode_uint64", o), true, o.int64);
    return 1;
}
int encodeSint64(lua_State* L) {
    const PbOptions o = PbStateWrap::currentOptions(L);
    const std::uint64_t bits = bitsArg(L, "encode_sint64", o, INT64_MIN, INT64_MAX);
    // Unsigned, because zigzag fills all 64 bits: INT64_MIN becomes 18446744073709551615.
    LuaInteger::push(L, WireConv::encodeSint64(static_cast<std::int64_t>(bits)), true, o.int64);
    return 1;
}
int decodeSint64(lua_State* L) {
    const PbOptions o = PbStateWrap::currentOptions(L);
    // The cast back to unsigned only carries the bits; false makes the result signed again, so 1
    // gives -1.
    LuaInteger::push(L, static_cast<std::uint64_t>(WireConv::decodeSint64(anyBits(L, "decode_sint64", o))), false,
                     o.int64);
    return 1;
}
int encodeFloat(lua_State* L) {
    const LuaArgs args(L, "encode_float");
    // Narrowing to float rounds what a float cannot hold, so 0.1 does not come back exactly. 1.0
    // gives 1065353216 (0x3F800000).
    lua_pushnumber(L, WireConv::floatBits(static_cast<float>(args.number(1))));
    return 1;
}
int decodeFloat(lua_State* L) {
    // The argument is the bit pattern as an integer, not a float: 1065353216 gives 1.
    lua_pushnumber(L, WireConv::bitsFloat(low32(anyBits(L, "decode_float", PbStateWrap::currentOptions(L)))));
    return 1;
}
int encodeDouble(lua_State* L) {
    const LuaArgs args(L, "encode_double");
    const PbOptions o = PbStateWrap::currentOptions(L);
    // A double's pattern can need more than the 53 bits a Lua number holds exactly, so it goes out
    // as a 64-bit integer under the int64 option.
    LuaInteger::push(L, WireConv::doubleBits(args.number(1)), true, o.int64);
    return 1;
}
int decodeDouble(lua_State* L) {
    // All 64 bits count here, so nothing is cut.
    lua_pushnumber(L, WireConv::bitsDouble(anyBits(L, "decode_double", PbStateWrap::currentOptions(L))));
    return 1;
}

int open(lua_State* L) {
    // The names repeat those each function hands to its argument checks; rename both together.
    static const luaL_Reg kFunctions[] = {
        {"encode_int32", luaEntry<encodeInt32>},   {"decode_int32", luaEntry<decodeInt32>},
        {"encode_uint32", luaEntry<encodeUint32>}, {"decode_uint32", luaEntry<decodeUint32>},
        {"encode_sint32", luaEntry<encodeSint32>}, {"decode_sint32", luaEntry<decodeSint32>},
        {"encode_int64", luaEntry<encodeInt64>},   {"decode_int64", luaEntry<decodeInt64>},
        {"encode_uint64", luaEntry<encodeUint64>}, {"decode_uint64", luaEntry<decodeUint64>},
        {"encode_sint64", luaEntry<encodeSint64>}, {"decode_sint64", luaEntry<decodeSint64>},
        {"encode_float", luaEntry<encodeFloat>},   {"decode_float", luaEntry<decodeFloat>},
        {"encode_double", luaEntry<encodeDouble>}, {"decode_double", luaEntry<decodeDouble>},
        {nullptr, nullptr},
    };
    return LuaModule::open(L, "pb.conv", kFunctions);
}

} // namespace

} // namespace pb

// Lua's require looks for this name for "pb.conv", the dot turned into an underscore; extern "C"
// keeps it unmangled.
extern "C" int luaopen_pb_conv(lua_State* L) { return pb::luaEntry<pb::open>(L); }
