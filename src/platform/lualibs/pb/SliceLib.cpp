// The `pb.slice` module: a reader of hand-made wire data, as lua-protobuf's. slice.new(data [, i
// [, j]]) or slice(data, ...) reads bytes i to j (as in string.sub) of a string, buffer or slice;
// s:unpack(fmt, ...) returns one value per format letter, slice.unpack(data, fmt, ...) reads a
// string or buffer without a slice. Letters are those of pb.buffer ("c" takes its byte count from
// the arguments); besides, "@" returns the read position (1-based, in the current view), "*" moves
// to the position given and "+" by the bytes given (both held within the view), and "(" and ")"
// enter and leave a length-delimited run. At the end of the view a value reads as nil and
// unpack returns there; a value cut short is an error naming the byte.
//
// Views: s:enter() enters the length-delimited run at the read position, s:enter(i, j) a range of
// the current view; s:leave([n]) leaves n views (default 1); both return the slice (leave also the
// level). s:level() counts the views, the whole data being level 1; s:level(n) gives view n's
// position, start and end. #s is the number of bytes left in the view; s:result([i [, j]]) and
// s:tohex([i [, j]]) show them; s:reset([data [, i [, j]]]) starts over, s:delete() empties it.
//
// 64-bit values (q, X, Y, I, J, U and large v) come as the state's int64 option says.
#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "platform/lualibs/pb/FieldTypes.h"
#include "platform/lualibs/pb/HexText.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/LuaInteger.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/PbStateWrap.h"
#include "platform/lualibs/pb/SliceData.h"
#include "platform/lualibs/pb/WireConv.h"
#include "platform/lualibs/pb/WireError.h"

namespace pb {

namespace {

SliceData& checkSlice(lua_State* L, const LuaArgs& args, int arg) {
    SliceData* slice = SliceData::test(L, arg);
    if (slice == nullptr) args.typeError(arg, SliceData::kTypeName);
    return *slice;
}

// ---- values to results ----

class Unpacker {
public:
    Unpacker(lua_State* L, const LuaArgs& args, WireReader& in)
        : L_(L), args_(args), in_(in), mode_(PbStateWrap::currentOptions(L).int64) {}

    // Pushes the values of the format at `formatArg`; returns how many.
    int unpack(int formatArg);

private:
    bool place(char letter);
    void value(char letter);
    void typed(FieldType type);
    std::uint64_t varint();
    std::uint32_t fixed32();
    std::uint64_t fixed64();
    std::string_view bytes();
    // The values read so far sit above the arguments: only those below `lastArg_` are arguments.
    std::int64_t countArg() {
        if (nextArg_ > lastArg_) args_.fail(formatArg_, "format argument exceed");
        return args_.integer(nextArg_++, INT32_MIN, INT32_MAX);
    }

    lua_State* L_;
    const LuaArgs& args_;
    WireReader& in_;
    Int64Mode mode_;
    int nextArg_ = 0;
    int lastArg_ = 0;
    int formatArg_ = 0;
};

// The reader's failures in lua-protobuf's words.
std::uint64_t Unpacker::varint() {
    const std::size_t at = in_.position();
    try {
        return *in_.varint();
    } catch (const WireError&) {
        throw LuaFault("invalid varint value at offset " + std::to_string(at + 1));
    }
}

std::uint32_t Unpacker::fixed32() {
    const std::size_t at = in_.position();
    try {
        return *in_.fixed32();
    } catch (const WireError&) {
        throw LuaFault("invalid fixed32 value at offset " + std::to_string(at + 1));
    }
}

std::uint64_t Unpacker::fixed64() {
    const std::size_t at = in_.position();
    try {
        return *in_.fixed64();
    } catch (const WireError&) {
        throw LuaFault("invalid fixed64 value at offset " + std::to_string(at + 1));
    }
}

std::string_view Unpacker::bytes() {
    const std::size_t at = in_.position();
    try {
        return *in_.lengthDelimited();
    } catch (const WireError&) {
        throw LuaFault("invalid bytes value at offset " + std::to_string(at + 1));
    }
}

// The letters that move or tell the position; false for others.
bool Unpacker::place(char letter) {
    const std::size_t start = in_.viewStart();
    const auto length = static_cast<std::int64_t>(in_.viewEnd() - start);
    std::int64_t to = 0;
    switch (letter) {
    case '@': lua_pushnumber(L_, static_cast<double>(in_.position() - start + 1)); return true;
    case '*':
        to = countArg();
        if (to < 0) to += length + 1;
        break;
    case '+': to = static_cast<std::int64_t>(in_.position() - start) + countArg() + 1; break;
    default: return false;
    }
    to = std::clamp<std::int64_t>(to, 1, length + 1);
    in_.moveTo(start + static_cast<std::size_t>(to - 1));
    return true;
}

void Unpacker::typed(FieldType type) {
    switch (type) {
    case FieldType::Int32: lua_pushnumber(L_, static_cast<std::int32_t>(static_cast<std::uint32_t>(varint()))); return;
    case FieldType::Sint32: lua_pushnumber(L_, WireConv::decodeSint32(static_cast<std::uint32_t>(varint()))); return;
    case FieldType::Uint32: lua_pushnumber(L_, static_cast<std::uint32_t>(varint())); return;
    case FieldType::Int64: LuaInteger::push(L_, varint(), false, mode_); return;
    case FieldType::Sint64:
        LuaInteger::push(L_, static_cast<std::uint64_t>(WireConv::decodeSint64(varint())), false, mode_);
        return;
    case FieldType::Uint64:
    case FieldType::Enum: LuaInteger::push(L_, varint(), true, mode_); return;
    case FieldType::Bool: lua_pushboolean(L_, varint() != 0); return;
    case FieldType::Fixed32: lua_pushnumber(L_, fixed32()); return;
    case FieldType::Sfixed32: lua_pushnumber(L_, static_cast<std::int32_t>(fixed32())); return;
    case FieldType::Float: lua_pushnumber(L_, WireConv::bitsFloat(fixed32())); return;
    case FieldType::Fixed64: LuaInteger::push(L_, fixed64(), true, mode_); return;
    case FieldType::Sfixed64: LuaInteger::push(L_, fixed64(), false, mode_); return;
    case FieldType::Double: lua_pushnumber(L_, WireConv::bitsDouble(fixed64())); return;
    default: {
        const std::string_view s = bytes();
        lua_pushlstring(L_, s.data(), s.size());
        return;
    }
    }
}

void Unpacker::value(char letter) {
    switch (letter) {
    case 'v': LuaInteger::push(L_, varint(), true, mode_); return;
    case 'd': lua_pushnumber(L_, fixed32()); return;
    case 'q': LuaInteger::push(L_, fixed64(), true, mode_); return;
    case 's': {
        const std::string_view s = bytes();
        lua_pushlstring(L_, s.data(), s.size());
        return;
    }
    case 'c': {
        const std::size_t at = in_.position();
        const std::int64_t count = countArg();
        if (count < 0 || static_cast<std::size_t>(count) > in_.remaining()) {
            throw LuaFault("invalid sub string at offset " + std::to_string(at + 1));
        }
        const std::string_view s = *in_.raw(static_cast<std::size_t>(count));
        lua_pushlstring(L_, s.data(), s.size());
        return;
    }
    default: break;
    }
    const FieldType type = FieldTypes::fromLetter(letter);
    if (type == FieldType::None || type == FieldType::Group) {
        args_.fail(formatArg_, std::string("invalid formater: '") + letter + "'");
    }
    typed(type);
}

int Unpacker::unpack(int formatArg) {
    formatArg_ = formatArg;
    nextArg_ = formatArg + 1;
    lastArg_ = lua_gettop(L_);
    const std::string_view format = args_.string(formatArg);
    int pushed = 0;
    for (const char letter : format) {
        if (letter == ' ') continue;
        if (!lua_checkstack(L_, 4)) args_.fail(formatArg, "too many values");
        if (letter == '(') {
            if (!in_.enter()) args_.fail(formatArg, "'(' at the end of the data");
            continue;
        }
        if (letter == ')') {
            if (!in_.leave()) args_.fail(formatArg, "')' outside any nested run");
            continue;
        }
        if (place(letter)) {
            pushed += letter == '@' ? 1 : 0;
            continue;
        }
        if (in_.remaining() == 0) {
            lua_pushnil(L_);
            return pushed + 1;
        }
        value(letter);
        ++pushed;
    }
    return pushed;
}

// ---- the slice object ----

int collect(lua_State* L) {
    static_cast<SliceData*>(lua_touserdata(L, 1))->~SliceData();
    return 0;
}

int create(lua_State* L) {
    const LuaArgs args(L, "new");
    const std::string_view bytes = args.bytes(1);
    const auto [offset, length] = args.range(2, bytes.size());
    void* memory = lua_newuserdata(L, sizeof(SliceData));
    new (memory) SliceData(bytes.substr(offset, length));
    luaL_getmetatable(L, SliceData::kTypeName);
    lua_setmetatable(L, -2);
    return 1;
}

int reset(lua_State* L) {
    const LuaArgs args(L, "reset");
    SliceData& slice = checkSlice(L, args, 1);
    if (lua_isnoneornil(L, 2)) {
        slice.reset({});
    } else {
        const std::string_view bytes = args.bytes(2);
        const auto [offset, length] = args.range(3, bytes.size());
        slice.reset(bytes.substr(offset, length));
    }
    lua_settop(L, 1);
    return 1;
}

int release(lua_State* L) {
    const LuaArgs args(L, "delete");
    checkSlice(L, args, 1).reset({});
    return 0;
}

int unpack(lua_State* L) {
    const LuaArgs args(L, "unpack");
    if (SliceData* slice = SliceData::test(L, 1)) return Unpacker(L, args, slice->reader()).unpack(2);
    WireReader reader(args.bytes(1));
    return Unpacker(L, args, reader).unpack(2);
}

int enter(lua_State* L) {
    const LuaArgs args(L, "enter");
    WireReader& reader = checkSlice(L, args, 1).reader();
    if (lua_isnoneornil(L, 2)) {
        const std::size_t at = reader.position();
        bool entered = false;
        try {
            entered = reader.enter();
        } catch (const WireError&) {
        }
        if (!entered) throw LuaFault("bytes wireformat expected at offset " + std::to_string(at + 1));
    } else {
        const std::size_t start = reader.viewStart();
        const auto [offset, length] = args.range(2, reader.viewEnd() - start);
        reader.enterRange(start + offset, start + offset + length);
    }
    lua_settop(L, 1);
    return 1;
}

int leave(lua_State* L) {
    const LuaArgs args(L, "leave");
    WireReader& reader = checkSlice(L, args, 1).reader();
    const auto level = static_cast<std::int64_t>(reader.level());
    std::int64_t count = args.optInteger(2, 1, INT32_MIN, INT32_MAX);
    if (count < 0) count += level + 1;
    if (count > level) {
        args.fail(2, "level (" + std::to_string(count) + ") exceed max level " + std::to_string(level));
    }
    for (std::int64_t i = 0; i < count && reader.leave(); ++i) {
    }
    lua_settop(L, 1);
    lua_pushnumber(L, static_cast<double>(reader.level()));
    return 2;
}

int level(lua_State* L) {
    const LuaArgs args(L, "level");
    const WireReader& reader = checkSlice(L, args, 1).reader();
    const auto levels = static_cast<std::int64_t>(reader.level());
    if (lua_isnoneornil(L, 2)) {
        lua_pushnumber(L, static_cast<double>(levels));
        return 1;
    }
    std::int64_t n = args.integer(2, INT32_MIN, INT32_MAX);
    if (n < 0) n += levels + 1;
    if (n < 1 || n > levels) return 0;
    const WireReader::View view = reader.view(static_cast<std::size_t>(n));
    lua_pushnumber(L, static_cast<double>(view.position + 1));
    lua_pushnumber(L, static_cast<double>(view.start + 1));
    lua_pushnumber(L, static_cast<double>(view.end));
    return 3;
}

int result(lua_State* L) {
    const LuaArgs args(L, "result");
    const std::string_view unread = checkSlice(L, args, 1).unread();
    const auto [offset, length] = args.range(2, unread.size());
    lua_pushlstring(L, unread.data() + offset, length);
    return 1;
}

int tohex(lua_State* L) {
    const LuaArgs args(L, "tohex");
    const std::string_view unread = args.bytes(1);
    const auto [offset, length] = args.range(2, unread.size());
    const std::string hex = HexText::encode(unread.substr(offset, length));
    lua_pushlstring(L, hex.data(), hex.size());
    return 1;
}

int length(lua_State* L) {
    const LuaArgs args(L, "len");
    lua_pushnumber(L, static_cast<double>(checkSlice(L, args, 1).reader().remaining()));
    return 1;
}

int tostring(lua_State* L) {
    const LuaArgs args(L, "tostring");
    lua_pushfstring(L, "pb.Slice: %p", static_cast<const void*>(&checkSlice(L, args, 1)));
    return 1;
}

int open(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"new", luaEntry<create>},     {"reset", luaEntry<reset>},   {"delete", luaEntry<release>},
        {"unpack", luaEntry<unpack>},  {"enter", luaEntry<enter>},   {"leave", luaEntry<leave>},
        {"level", luaEntry<level>},    {"result", luaEntry<result>}, {"tohex", luaEntry<tohex>},
        {"len", luaEntry<length>},     {"__len", luaEntry<length>},  {"__tostring", luaEntry<tostring>},
        {"__gc", collect},             {nullptr, nullptr},
    };
    return LuaModule::openClass(L, "pb.slice", SliceData::kTypeName, kFunctions, luaEntry<create>);
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb_slice(lua_State* L) { return pb::luaEntry<pb::open>(L); }
