// The `pb.conv` module: the integer and floating-point conversions of the wire format, for
// scripts that read or write wire data by hand. encode_* gives what the wire carries, decode_*
// turns that back into the value. 32-bit results are numbers, 64-bit ones int64_t/uint64_t cdata.
#include <cstdint>
#include <optional>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/WireConv.h"

namespace pb {

namespace {

// Any integer (number or 64-bit cdata, negative ones as two's complement).
std::uint64_t bitsArg(lua_State* L, const char* function) {
    const LuaArgs args(L, function);
    const int type = lua_type(L, 1);
    if (type != LUA_TNUMBER && type != Int64Value::kCdataType) args.typeError(1, "integer");
    const std::optional<std::uint64_t> bits = LuaArgs::asBits(L, 1);
    if (!bits) args.fail(1, "number has no integer representation");
    return *bits;
}

auto low32(std::uint64_t bits) { return static_cast<std::uint32_t>(bits); }

int encodeInt32(lua_State* L) {
    const LuaArgs args(L, "pb.conv.encode_int32");
    lua_pushnumber(L, static_cast<std::uint32_t>(args.integer(1, INT32_MIN, INT32_MAX)));
    return 1;
}
int decodeInt32(lua_State* L) {
    lua_pushnumber(L, static_cast<std::int32_t>(low32(bitsArg(L, "pb.conv.decode_int32"))));
    return 1;
}
int encodeUint32(lua_State* L) {
    lua_pushnumber(L, low32(bitsArg(L, "pb.conv.encode_uint32")));
    return 1;
}
int decodeUint32(lua_State* L) {
    lua_pushnumber(L, low32(bitsArg(L, "pb.conv.decode_uint32")));
    return 1;
}
int encodeSint32(lua_State* L) {
    const LuaArgs args(L, "pb.conv.encode_sint32");
    lua_pushnumber(L, WireConv::encodeSint32(static_cast<std::int32_t>(args.integer(1, INT32_MIN, INT32_MAX))));
    return 1;
}
int decodeSint32(lua_State* L) {
    lua_pushnumber(L, WireConv::decodeSint32(low32(bitsArg(L, "pb.conv.decode_sint32"))));
    return 1;
}
int encodeInt64(lua_State* L) {
    const LuaArgs args(L, "pb.conv.encode_int64");
    Int64Value::pushUnsigned(L, static_cast<std::uint64_t>(args.integer(1, INT64_MIN, INT64_MAX)));
    return 1;
}
int decodeInt64(lua_State* L) {
    Int64Value::pushSigned(L, static_cast<std::int64_t>(bitsArg(L, "pb.conv.decode_int64")));
    return 1;
}
int encodeUint64(lua_State* L) {
    Int64Value::pushUnsigned(L, bitsArg(L, "pb.conv.encode_uint64"));
    return 1;
}
int decodeUint64(lua_State* L) {
    Int64Value::pushUnsigned(L, bitsArg(L, "pb.conv.decode_uint64"));
    return 1;
}
int encodeSint64(lua_State* L) {
    const LuaArgs args(L, "pb.conv.encode_sint64");
    Int64Value::pushUnsigned(L, WireConv::encodeSint64(args.integer(1, INT64_MIN, INT64_MAX)));
    return 1;
}
int decodeSint64(lua_State* L) {
    Int64Value::pushSigned(L, WireConv::decodeSint64(bitsArg(L, "pb.conv.decode_sint64")));
    return 1;
}
int encodeFloat(lua_State* L) {
    const LuaArgs args(L, "pb.conv.encode_float");
    lua_pushnumber(L, WireConv::floatBits(static_cast<float>(args.number(1))));
    return 1;
}
int decodeFloat(lua_State* L) {
    lua_pushnumber(L, WireConv::bitsFloat(low32(bitsArg(L, "pb.conv.decode_float"))));
    return 1;
}
int encodeDouble(lua_State* L) {
    const LuaArgs args(L, "pb.conv.encode_double");
    Int64Value::pushUnsigned(L, WireConv::doubleBits(args.number(1)));
    return 1;
}
int decodeDouble(lua_State* L) {
    lua_pushnumber(L, WireConv::bitsDouble(bitsArg(L, "pb.conv.decode_double")));
    return 1;
}

int open(lua_State* L) {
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

extern "C" int luaopen_pb_conv(lua_State* L) { return pb::luaEntry<pb::open>(L); }
