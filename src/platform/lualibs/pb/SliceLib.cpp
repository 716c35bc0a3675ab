// The `pb.slice` module: a reader of hand-made wire data. slice.new(bytes [, i [, j]]) reads
// bytes i to j (as in string.sub); s:unpack(fmt, ...) returns one value per format letter.
// Letters are those of pb.buffer; besides: "c" takes its byte count from the arguments, "@"
// returns the read position (1-based), "*" moves to the position given as argument and "+"
// skips the given number of bytes; "(" enters a length-delimited run, ")" leaves it (also
// s:enter(), s:leave(), s:level()). A value asked for at the very end of the data is nil;
// a value cut short is an error naming the byte. #s is the number of bytes left to read.
//
// 32-bit values are numbers, "v" a number when below 2^53 and uint64_t cdata beyond, the 64-bit
// letters (q X Y I J U) int64_t/uint64_t cdata.
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "platform/lualibs/pb/Int64Value.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/SliceData.h"
#include "platform/lualibs/pb/WireConv.h"

namespace pb {

namespace {

SliceData& checkSlice(lua_State* L, const LuaArgs& args, int arg) {
    SliceData* slice = SliceData::test(L, arg);
    if (slice == nullptr) args.typeError(arg, SliceData::kTypeName);
    return *slice;
}

// ---- values to results ----

constexpr std::uint64_t kExactDoubleLimit = std::uint64_t{1} << 53;
// Stack room one format letter takes: its one result, and some to spare for pushing it.
constexpr int kStackRoomPerLetter = 4;

class Unpacker {
public:
    Unpacker(lua_State* L, const LuaArgs& args, WireReader& in) : L_(L), args_(args), in_(in) {}

    // Pushes the values of the format at `formatArg`; returns how many.
    int unpack(int formatArg);

private:
    void one(char letter);
    void pushBits(std::optional<std::uint64_t> v, bool isSigned);
    void pushNumber(std::optional<double> v) { v ? lua_pushnumber(L_, *v) : lua_pushnil(L_); }
    std::size_t countArg();

    lua_State* L_;
    const LuaArgs& args_;
    WireReader& in_;
    int nextArg_ = 0;
    int formatArg_ = 0;
};

void Unpacker::pushBits(std::optional<std::uint64_t> v, bool isSigned) {
    if (!v) {
        lua_pushnil(L_);
    } else if (isSigned) {
        Int64Value::pushSigned(L_, static_cast<std::int64_t>(*v));
    } else {
        Int64Value::pushUnsigned(L_, *v);
    }
}

std::size_t Unpacker::countArg() {
    return static_cast<std::size_t>(args_.integer(nextArg_++, 0, INT32_MAX));
}

void Unpacker::one(char letter) {
    using Opt32 = std::optional<std::uint32_t>;
    auto low32 = [](std::optional<std::uint64_t> v) { return v ? Opt32(static_cast<std::uint32_t>(*v)) : Opt32(); };
    auto asNumber = [](auto v, auto convert) { return v ? std::optional<double>(convert(*v)) : std::optional<double>(); };
    switch (letter) {
    case 'v': {
        const std::optional<std::uint64_t> v = in_.varint();
        if (v && *v >= kExactDoubleLimit) {
            Int64Value::pushUnsigned(L_, *v);
        } else {
            pushNumber(asNumber(v, [](std::uint64_t x) { return static_cast<double>(x); }));
        }
        return;
    }
    case 'd':
    case 'x': pushNumber(asNumber(in_.fixed32(), [](std::uint32_t x) { return x; })); return;
    case 'y': pushNumber(asNumber(in_.fixed32(), [](std::uint32_t x) { return static_cast<std::int32_t>(x); })); return;
    case 'q':
    case 'X': pushBits(in_.fixed64(), false); return;
    case 'Y': pushBits(in_.fixed64(), true); return;
    case 'i': pushNumber(asNumber(low32(in_.varint()), [](std::uint32_t x) { return static_cast<std::int32_t>(x); })); return;
    case 'j': pushNumber(asNumber(low32(in_.varint()), [](std::uint32_t x) { return WireConv::decodeSint32(x); })); return;
    case 'u': pushNumber(asNumber(low32(in_.varint()), [](std::uint32_t x) { return x; })); return;
    case 'I': pushBits(in_.varint(), true); return;
    case 'U': pushBits(in_.varint(), false); return;
    case 'J': {
        const std::optional<std::uint64_t> z = in_.varint();
        pushBits(z ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(WireConv::decodeSint64(*z))) : z, true);
        return;
    }
    case 'b': {
        const std::optional<std::uint64_t> v = in_.varint();
        v ? lua_pushboolean(L_, *v != 0) : lua_pushnil(L_);
        return;
    }
    case 'f': pushNumber(asNumber(in_.fixed32(), [](std::uint32_t x) { return WireConv::bitsFloat(x); })); return;
    case 'F': pushNumber(asNumber(in_.fixed64(), [](std::uint64_t x) { return WireConv::bitsDouble(x); })); return;
    case 's':
    case 'c': {
        const std::optional<std::string_view> run = letter == 's' ? in_.lengthDelimited() : in_.raw(countArg());
        run ? lua_pushlstring(L_, run->data(), run->size()) : lua_pushnil(L_);
        return;
    }
    case '@': lua_pushnumber(L_, static_cast<double>(in_.position() + 1)); return;
    default: args_.fail(formatArg_, std::string("invalid format letter '") + letter + "'");
    }
}

int Unpacker::unpack(int formatArg) {
    formatArg_ = formatArg;
    nextArg_ = formatArg + 1;
    const std::string_view format = args_.string(formatArg);
    int pushed = 0;
    for (const char letter : format) {
        if (letter == ' ') continue;
        if (!lua_checkstack(L_, kStackRoomPerLetter)) args_.fail(formatArg, "too many results");
        switch (letter) {
        case '(': in_.enter(); continue;
        case ')':
            if (!in_.leave()) args_.fail(formatArg, "')' outside any nested run");
            continue;
        case '*': in_.seek(countArg() - 1); continue;
        case '+': in_.seek(in_.position() + std::min(countArg(), in_.remaining())); continue;
        default: one(letter); ++pushed;
        }
    }
    return pushed;
}

// ---- the slice object ----

int collect(lua_State* L) {
    static_cast<SliceData*>(lua_touserdata(L, 1))->~SliceData();
    return 0;
}

int create(lua_State* L) {
    const LuaArgs args(L, "pb.slice.new");
    const std::string_view bytes = args.string(1);
    const auto n = static_cast<std::int64_t>(bytes.size());
    std::int64_t i = args.optInteger(2, 1, INT64_MIN / 2, INT64_MAX / 2);
    std::int64_t j = args.optInteger(3, -1, INT64_MIN / 2, INT64_MAX / 2);
    if (i < 0) i += n + 1;
    if (j < 0) j += n + 1;
    if (i < 1) i = 1;
    if (j > n) j = n;
    const std::string_view range =
        i > j ? std::string_view() : bytes.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1));
    void* memory = lua_newuserdata(L, sizeof(SliceData));
    new (memory) SliceData(range);
    luaL_getmetatable(L, SliceData::kTypeName);
    lua_setmetatable(L, -2);
    return 1;
}

int unpack(lua_State* L) {
    const LuaArgs args(L, "pb.Slice:unpack");
    SliceData& slice = checkSlice(L, args, 1);
    return Unpacker(L, args, slice.reader()).unpack(2);
}

int enter(lua_State* L) {
    const LuaArgs args(L, "pb.Slice:enter");
    lua_pushboolean(L, checkSlice(L, args, 1).reader().enter());
    return 1;
}

int leave(lua_State* L) {
    const LuaArgs args(L, "pb.Slice:leave");
    lua_pushboolean(L, checkSlice(L, args, 1).reader().leave());
    return 1;
}

int level(lua_State* L) {
    const LuaArgs args(L, "pb.Slice:level");
    lua_pushnumber(L, static_cast<double>(checkSlice(L, args, 1).reader().level()));
    return 1;
}

int result(lua_State* L) {
    const LuaArgs args(L, "pb.Slice:result");
    const std::string_view unread = checkSlice(L, args, 1).unread();
    lua_pushlstring(L, unread.data(), unread.size());
    return 1;
}

int length(lua_State* L) {
    const LuaArgs args(L, "pb.Slice:len");
    lua_pushnumber(L, static_cast<double>(checkSlice(L, args, 1).reader().remaining()));
    return 1;
}

int open(lua_State* L) {
    static const luaL_Reg kMethods[] = {
        {"unpack", luaEntry<unpack>}, {"enter", luaEntry<enter>}, {"leave", luaEntry<leave>},
        {"level", luaEntry<level>},   {"result", luaEntry<result>}, {"len", luaEntry<length>},
        {"__len", luaEntry<length>},  {"__gc", collect},            {nullptr, nullptr},
    };
    LuaModule::defineClass(L, SliceData::kTypeName, kMethods);
    static const luaL_Reg kFunctions[] = {
        {"new", luaEntry<create>},
        {nullptr, nullptr},
    };
    return LuaModule::open(L, "pb.slice", kFunctions);
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb_slice(lua_State* L) { return pb::luaEntry<pb::open>(L); }
