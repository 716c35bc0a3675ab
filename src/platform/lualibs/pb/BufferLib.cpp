// The `pb.buffer` module: a writer of hand-made wire data. buffer.new([bytes...]) makes one;
// b:pack(fmt, ...) appends one value per format letter and returns b; b:result([i [, j]]) gives
// the bytes (i and j as in string.sub). buffer.pack(fmt, ...) packs straight into a string.
//
// Letters: v varint, d/x fixed32, q/X fixed64, y sfixed32, Y sfixed64, i int32, j sint32,
// u uint32, I int64, J sint64, U uint64 (all varints), b bool, f float, F double,
// s length-delimited bytes, c raw bytes; "(" opens a nested length-delimited run that ")" closes
// within the same pack. Spaces are ignored.
#include <exception>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/WireConv.h"
#include "platform/lualibs/pb/WireWriter.h"

namespace pb {

namespace {

constexpr const char* kBufferType = "pb.Buffer";

WireWriter& checkBuffer(lua_State* L, const LuaArgs& args, int arg) {
    void* memory = lua_touserdata(L, arg);
    bool isBuffer = false;
    if (memory != nullptr && lua_getmetatable(L, arg)) {
        luaL_getmetatable(L, kBufferType);
        isBuffer = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 2);
    }
    if (!isBuffer) args.typeError(arg, kBufferType);
    return *static_cast<WireWriter*>(memory);
}

// ---- values from arguments ----

class Packer {
public:
    Packer(lua_State* L, const LuaArgs& args, WireWriter& out) : L_(L), args_(args), out_(out) {}

    // The format is argument `formatArg`, its values follow it.
    void pack(int formatArg);

private:
    std::int64_t signedArg(int arg, std::int64_t min, std::int64_t max) const { return args_.integer(arg, min, max); }
    std::uint64_t bitsArg(int arg) const;
    std::uint64_t unsignedArg(int arg) const;
    void one(char letter, int arg);

    lua_State* L_;
    const LuaArgs& args_;
    WireWriter& out_;
    int formatArg_ = 1;
};

std::uint64_t Packer::bitsArg(int arg) const {
    const int type = lua_type(L_, arg);
    if (type != LUA_TNUMBER && type != Int64Value::kCdataType) args_.typeError(arg, "integer");
    const std::optional<std::uint64_t> bits = LuaArgs::asBits(L_, arg);
    if (!bits) args_.fail(arg, "number has no integer representation");
    return *bits;
}

std::uint64_t Packer::unsignedArg(int arg) const {
    const int type = lua_type(L_, arg);
    if (type != LUA_TNUMBER && type != Int64Value::kCdataType) args_.typeError(arg, "integer");
    const std::optional<std::uint64_t> value = LuaArgs::asUnsigned(L_, arg);
    if (!value) args_.fail(arg, "value is no unsigned 64-bit integer");
    return *value;
}

void Packer::one(char letter, int arg) {
    switch (letter) {
    case 'v': out_.varint(bitsArg(arg)); return;
    case 'd':
    case 'x': out_.fixed32(static_cast<std::uint32_t>(signedArg(arg, INT32_MIN, UINT32_MAX))); return;
    case 'y': out_.fixed32(static_cast<std::uint32_t>(signedArg(arg, INT32_MIN, INT32_MAX))); return;
    case 'q':
    case 'X': out_.fixed64(bitsArg(arg)); return;
    case 'Y': out_.fixed64(static_cast<std::uint64_t>(signedArg(arg, INT64_MIN, INT64_MAX))); return;
    case 'i': out_.varint(static_cast<std::uint64_t>(signedArg(arg, INT32_MIN, INT32_MAX))); return;
    case 'j': out_.varint(WireConv::encodeSint32(static_cast<std::int32_t>(signedArg(arg, INT32_MIN, INT32_MAX)))); return;
    case 'u': out_.varint(static_cast<std::uint64_t>(signedArg(arg, 0, UINT32_MAX))); return;
    case 'I': out_.varint(static_cast<std::uint64_t>(signedArg(arg, INT64_MIN, INT64_MAX))); return;
    case 'J': out_.varint(WireConv::encodeSint64(signedArg(arg, INT64_MIN, INT64_MAX))); return;
    case 'U': out_.varint(unsignedArg(arg)); return;
    case 'b':
        if (lua_type(L_, arg) != LUA_TBOOLEAN) args_.typeError(arg, "boolean");
        out_.varint(lua_toboolean(L_, arg) ? 1 : 0);
        return;
    case 'f': out_.fixed32(WireConv::floatBits(static_cast<float>(args_.number(arg)))); return;
    case 'F': out_.fixed64(WireConv::doubleBits(args_.number(arg))); return;
    case 's': out_.lengthDelimited(args_.string(arg)); return;
    case 'c': out_.raw(args_.string(arg)); return;
    default: args_.fail(formatArg_, std::string("invalid format letter '") + letter + "'");
    }
}

void Packer::pack(int formatArg) {
    formatArg_ = formatArg;
    const std::string_view format = args_.string(formatArg);
    const std::size_t openBefore = out_.openNests();
    int arg = formatArg + 1;
    for (const char letter : format) {
        if (letter == ' ') continue;
        if (letter == '(') {
            out_.beginNested();
        } else if (letter == ')') {
            if (out_.openNests() == openBefore) args_.fail(formatArg_, "')' without '('");
            out_.endNested();
        } else {
            one(letter, arg++);
        }
    }
    if (out_.openNests() != openBefore) args_.fail(formatArg_, "'(' without ')'");
}

// ---- the buffer object ----

int collect(lua_State* L) {
    static_cast<WireWriter*>(lua_touserdata(L, 1))->~WireWriter();
    return 0;
}

WireWriter& pushNew(lua_State* L) {
    void* memory = lua_newuserdata(L, sizeof(WireWriter));
    auto* writer = new (memory) WireWriter();
    luaL_getmetatable(L, kBufferType);
    lua_setmetatable(L, -2);
    return *writer;
}

int create(lua_State* L) {
    const LuaArgs args(L, "pb.buffer.new");
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) args.string(i);
    WireWriter& writer = pushNew(L);
    for (int i = 1; i <= count; ++i) writer.raw(args.string(i));
    return 1;
}

int packMethod(lua_State* L) {
    const LuaArgs args(L, "pb.Buffer:pack");
    WireWriter& writer = checkBuffer(L, args, 1);
    args.string(2);
    // Undo a failed pack, so the buffer never holds half a value list.
    const std::string before = writer.bytes();
    try {
        Packer(L, args, writer).pack(2);
    } catch (const std::exception&) {
        writer.reset();
        writer.raw(before);
        throw;
    }
    lua_settop(L, 1);
    return 1;
}

int packFunction(lua_State* L) {
    const LuaArgs args(L, "pb.buffer.pack");
    WireWriter writer;
    Packer(L, args, writer).pack(1);
    lua_pushlstring(L, writer.bytes().data(), writer.bytes().size());
    return 1;
}

// The range [i, j] of string.sub over `size` bytes, as offset and length.
std::pair<std::size_t, std::size_t> subRange(const LuaArgs& args, std::size_t size, int firstArg) {
    const auto n = static_cast<std::int64_t>(size);
    std::int64_t i = args.optInteger(firstArg, 1, INT64_MIN / 2, INT64_MAX / 2);
    std::int64_t j = args.optInteger(firstArg + 1, -1, INT64_MIN / 2, INT64_MAX / 2);
    if (i < 0) i += n + 1;
    if (j < 0) j += n + 1;
    if (i < 1) i = 1;
    if (j > n) j = n;
    if (i > j) return {0, 0};
    return {static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1)};
}

int result(lua_State* L) {
    const LuaArgs args(L, "pb.Buffer:result");
    const WireWriter& writer = checkBuffer(L, args, 1);
    const auto [offset, length] = subRange(args, writer.bytes().size(), 2);
    lua_pushlstring(L, writer.bytes().data() + offset, length);
    return 1;
}

int reset(lua_State* L) {
    const LuaArgs args(L, "pb.Buffer:reset");
    checkBuffer(L, args, 1).reset();
    lua_settop(L, 1);
    return 1;
}

int length(lua_State* L) {
    const LuaArgs args(L, "pb.Buffer:len");
    lua_pushnumber(L, static_cast<double>(checkBuffer(L, args, 1).bytes().size()));
    return 1;
}

int tostring(lua_State* L) {
    const LuaArgs args(L, "pb.Buffer:__tostring");
    const WireWriter& writer = checkBuffer(L, args, 1);
    lua_pushfstring(L, "pb.Buffer: %p (%d bytes)", static_cast<const void*>(&writer), static_cast<int>(writer.bytes().size()));
    return 1;
}

int open(lua_State* L) {
    static const luaL_Reg kMethods[] = {
        {"pack", luaEntry<packMethod>},   {"result", luaEntry<result>},     {"reset", luaEntry<reset>},
        {"len", luaEntry<length>},        {"__len", luaEntry<length>},      {"__tostring", luaEntry<tostring>},
        {"__gc", collect},                {nullptr, nullptr},
    };
    LuaModule::defineClass(L, kBufferType, kMethods);
    static const luaL_Reg kFunctions[] = {
        {"new", luaEntry<create>},
        {"pack", luaEntry<packFunction>},
        {nullptr, nullptr},
    };
    return LuaModule::open(L, "pb.buffer", kFunctions);
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb_buffer(lua_State* L) { return pb::luaEntry<pb::open>(L); }
