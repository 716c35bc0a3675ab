// The `pb.buffer` module: a writer of hand-made wire data, as lua-protobuf's. buffer.new(...) or
// buffer(...) makes one holding its arguments' bytes; b:pack(fmt, ...) appends one value per format
// letter and returns b, buffer.pack(fmt, ...) packs into a string; b:result([i [, j]]),
// b:tohex([i [, j]]), #b, b:reset(...) (empties it, then appends the arguments), b:delete().
// The module is also the buffers' metatable, so buffer.result(b) works as b:result() does.
//
// Letters: v varint, d fixed32, q fixed64, c raw bytes, s length-delimited bytes; the field type
// letters i int32, j sint32, u uint32, I int64, J sint64, U uint64, x fixed32, y sfixed32,
// X fixed64, Y sfixed64, b bool (by Lua truth), f float, F double, t string, S message (bytes);
// "(" opens a length-delimited run that ")" closes, "#" makes the bytes from the position given as
// argument (1-based) to the end a length-delimited run. Blanks are ignored.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "platform/lualibs/pb/BufferData.h"
#include "platform/lualibs/pb/FieldTypes.h"
#include "platform/lualibs/pb/HexText.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaBytes.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/LuaInteger.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/PbStateWrap.h"
#include "platform/lualibs/pb/WireConv.h"

namespace pb {

namespace {

WireWriter& checkBuffer(lua_State* L, const LuaArgs& args, int arg) {
    WireWriter* writer = BufferData::test(L, arg);
    if (writer == nullptr) args.typeError(arg, BufferData::kTypeName);
    return *writer;
}

// ---- values from arguments ----

class Packer {
public:
    Packer(lua_State* L, const LuaArgs& args, WireWriter& out)
        : L_(L), args_(args), out_(out), checkRanges_(PbStateWrap::currentOptions(L).checkRanges) {}

    // The format is argument `formatArg`, its values follow it.
    void pack(int formatArg);

private:
    // Packs letters up to the ')' closing `level`, or to the end at level 0; returns the next argument.
    int letters(std::string_view format, std::size_t& i, int arg, int level);
    void one(char letter, int arg);
    void typed(FieldType type, int arg);
    std::uint64_t rawInteger(int arg, std::int64_t min, std::uint64_t max) const;
    std::uint64_t typedInteger(FieldType type, int arg) const;

    lua_State* L_;
    const LuaArgs& args_;
    WireWriter& out_;
    bool checkRanges_;
    int formatArg_ = 1;
};

void Packer::pack(int formatArg) {
    formatArg_ = formatArg;
    const std::string_view format = args_.string(formatArg);
    std::size_t i = 0;
    letters(format, i, formatArg + 1, 0);
}

int Packer::letters(std::string_view format, std::size_t& i, int arg, int level) {
    if (level > 100) args_.fail(formatArg_, "format level overflow");
    for (; i < format.size(); ++i) {
        const char letter = format[i];
        if (letter == ' ') continue;
        if (letter == ')') {
            if (level == 0) args_.fail(formatArg_, "unexpected ')' in format");
            return arg;
        }
        if (letter == '(') {
            const std::size_t start = out_.size();
            ++i;
            arg = letters(format, i, arg, level + 1);
            if (i >= format.size()) args_.fail(formatArg_, "unmatch '(' in format");
            out_.insertLength(start);
            continue;
        }
        one(letter, arg++);
    }
    return arg;
}

std::uint64_t Packer::rawInteger(int arg, std::int64_t min, std::uint64_t max) const {
    const std::optional<LuaInteger::Value> v = LuaInteger::read(L_, arg);
    if (!v) {
        if (lua_type(L_, arg) == LUA_TSTRING)
            throw LuaFault("integer format error: '" + std::string(lua_tostring(L_, arg)) + "'");
        args_.typeError(arg, "number/string");
    }
    if (!v->fits64() || (checkRanges_ && !v->integral)) args_.fail(arg, "number has no integer representation");
    if (checkRanges_ && !v->within(min, max)) args_.fail(arg, "value out of range");
    return v->bits();
}

std::uint64_t Packer::typedInteger(FieldType type, int arg) const {
    const std::optional<LuaInteger::Value> v = LuaInteger::read(L_, arg);
    if (!v) {
        args_.fail(arg, std::string("number/'#number' expected for type '") + FieldTypes::name(type) + "', got " +
                            LuaArgs::typeName(L_, arg));
    }
    if (!v->fits64()) args_.fail(arg, "number has no integer representation");
    if (checkRanges_) {
        if (!v->integral) args_.fail(arg, "number has no integer representation");
        std::int64_t min = INT64_MIN;
        std::uint64_t max = INT64_MAX;
        switch (type) {
        case FieldType::Int32:
        case FieldType::Sint32:
        case FieldType::Sfixed32: min = INT32_MIN, max = INT32_MAX; break;
        case FieldType::Uint32:
        case FieldType::Fixed32: min = 0, max = UINT32_MAX; break;
        case FieldType::Uint64:
        case FieldType::Fixed64: min = 0, max = UINT64_MAX; break;
        default: break;
        }
        if (!v->within(min, max)) args_.fail(arg, std::string("value out of range for ") + FieldTypes::name(type));
    }
    return v->bits();
}

void Packer::typed(FieldType type, int arg) {
    switch (type) {
    case FieldType::Bool: out_.varint(lua_toboolean(L_, arg) ? 1 : 0); return;
    case FieldType::Float:
    case FieldType::Double: {
        if (lua_type(L_, arg) != LUA_TNUMBER && !(lua_type(L_, arg) == LUA_TSTRING && lua_isnumber(L_, arg))) {
            args_.fail(arg, std::string("number expected for type '") + FieldTypes::name(type) + "', got " +
                                LuaArgs::typeName(L_, arg));
        }
        const double d = lua_tonumber(L_, arg);
        type == FieldType::Float ? out_.fixed32(WireConv::floatBits(static_cast<float>(d)))
                                 : out_.fixed64(WireConv::doubleBits(d));
        return;
    }
    case FieldType::String:
    case FieldType::Bytes:
    case FieldType::Message: {
        const std::optional<std::string_view> s = LuaBytes::view(L_, arg);
        if (!s) {
            args_.fail(arg, std::string("string expected for type '") + FieldTypes::name(type) + "', got " +
                                LuaArgs::typeName(L_, arg));
        }
        out_.lengthDelimited(*s);
        return;
    }
    default: break;
    }
    const std::uint64_t bits = typedInteger(type, arg);
    switch (type) {
    case FieldType::Int32:
        out_.varint(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(bits))));
        return;
    case FieldType::Uint32: out_.varint(static_cast<std::uint32_t>(bits)); return;
    case FieldType::Sint32: out_.varint(WireConv::encodeSint32(static_cast<std::int32_t>(bits))); return;
    case FieldType::Sint64: out_.varint(WireConv::encodeSint64(static_cast<std::int64_t>(bits))); return;
    case FieldType::Fixed32:
    case FieldType::Sfixed32: out_.fixed32(static_cast<std::uint32_t>(bits)); return;
    case FieldType::Fixed64:
    case FieldType::Sfixed64: out_.fixed64(bits); return;
    default: out_.varint(bits); return;
    }
}

void Packer::one(char letter, int arg) {
    switch (letter) {
    case 'v': out_.varint(rawInteger(arg, INT64_MIN, UINT64_MAX)); return;
    case 'd': out_.fixed32(static_cast<std::uint32_t>(rawInteger(arg, INT32_MIN, UINT32_MAX))); return;
    case 'q': out_.fixed64(rawInteger(arg, INT64_MIN, UINT64_MAX)); return;
    case 'c': out_.raw(args_.bytes(arg)); return;
    case 's': out_.lengthDelimited(args_.bytes(arg)); return;
    case '#': {
        // The position (1-based) where the run starts: its length, #b - position + 1, goes there.
        const auto position = static_cast<std::int64_t>(rawInteger(arg, INT64_MIN, UINT64_MAX));
        if (position < 1 || static_cast<std::uint64_t>(position) > out_.size() + 1 ||
            !out_.insertLength(static_cast<std::size_t>(position - 1))) {
            throw LuaFault("invalid length: " + std::to_string(position));
        }
        return;
    }
    default: break;
    }
    const FieldType type = FieldTypes::fromLetter(letter);
    if (type == FieldType::None || type == FieldType::Group) {
        args_.fail(formatArg_, std::string("invalid formater: '") + letter + "'");
    }
    typed(type, arg);
}

// ---- the buffer object ----

int collect(lua_State* L) {
    static_cast<WireWriter*>(lua_touserdata(L, 1))->~WireWriter();
    return 0;
}

void appendArgs(lua_State* L, const LuaArgs& args, WireWriter& writer, int first) {
    const int count = lua_gettop(L);
    for (int i = first; i <= count; ++i) args.bytes(i);
    for (int i = first; i <= count; ++i) writer.raw(args.bytes(i));
}

int create(lua_State* L) {
    const LuaArgs args(L, "new");
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) args.bytes(i);
    WireWriter& writer = BufferData::push(L);
    for (int i = 1; i <= count; ++i) writer.raw(args.bytes(i));
    return 1;
}

// pack(buffer, fmt, ...) appends and returns the buffer; pack(fmt, ...) returns a string.
int pack(lua_State* L) {
    const LuaArgs args(L, "pack");
    WireWriter* buffer = BufferData::test(L, 1);
    if (buffer == nullptr) {
        WireWriter writer;
        Packer(L, args, writer).pack(1);
        lua_pushlstring(L, writer.bytes().data(), writer.bytes().size());
        return 1;
    }
    const std::string_view format = args.string(2);
    // Undo a failed pack, so the buffer never holds half a value list. Only "#" changes bytes
    // written before, so only then is there more to keep than the size.
    const std::size_t sizeBefore = buffer->size();
    const std::string before = format.find('#') == std::string_view::npos ? std::string() : buffer->bytes();
    try {
        Packer(L, args, *buffer).pack(2);
    } catch (const std::exception&) {
        if (format.find('#') == std::string_view::npos) {
            buffer->truncate(sizeBefore);
        } else {
            buffer->reset();
            buffer->raw(before);
        }
        throw;
    }
    lua_settop(L, 1);
    return 1;
}

int result(lua_State* L) {
    const LuaArgs args(L, "result");
    const WireWriter& writer = checkBuffer(L, args, 1);
    const auto [offset, length] = args.range(2, writer.size());
    lua_pushlstring(L, writer.bytes().data() + offset, length);
    return 1;
}

// Of a buffer, and of any other bytes (a string, a slice's unread part) as well.
int tohex(lua_State* L) {
    const LuaArgs args(L, "tohex");
    const std::string_view bytes = args.bytes(1);
    const auto [offset, length] = args.range(2, bytes.size());
    const std::string hex = HexText::encode(bytes.substr(offset, length));
    lua_pushlstring(L, hex.data(), hex.size());
    return 1;
}

int reset(lua_State* L) {
    const LuaArgs args(L, "reset");
    WireWriter& writer = checkBuffer(L, args, 1);
    // The arguments may be this buffer itself: read them before emptying it.
    WireWriter next;
    appendArgs(L, args, next, 2);
    writer.reset();
    writer.raw(next.bytes());
    lua_settop(L, 1);
    return 1;
}

int release(lua_State* L) {
    const LuaArgs args(L, "delete");
    checkBuffer(L, args, 1).release();
    return 0;
}

int length(lua_State* L) {
    const LuaArgs args(L, "len");
    lua_pushnumber(L, static_cast<double>(checkBuffer(L, args, 1).size()));
    return 1;
}

int tostring(lua_State* L) {
    const LuaArgs args(L, "tostring");
    lua_pushfstring(L, "pb.Buffer: %p", static_cast<const void*>(&checkBuffer(L, args, 1)));
    return 1;
}

int open(lua_State* L) {
    static const luaL_Reg kFunctions[] = {
        {"new", luaEntry<create>},       {"pack", luaEntry<pack>},       {"result", luaEntry<result>},
        {"tohex", luaEntry<tohex>},      {"reset", luaEntry<reset>},     {"delete", luaEntry<release>},
        {"len", luaEntry<length>},       {"__len", luaEntry<length>},    {"__tostring", luaEntry<tostring>},
        {"__gc", collect},               {nullptr, nullptr},
    };
    return LuaModule::openClass(L, "pb.buffer", BufferData::kTypeName, kFunctions, luaEntry<create>);
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb_buffer(lua_State* L) { return pb::luaEntry<pb::open>(L); }
