/*
 * Converts Lua values to binary strings and back as a format string directs. Each entry point runs
 * its worker through lua::guardedEntry, and the worker reports bad input by throwing. The workers
 * share one loop: take items from StructFormat until code 0, pad for alignment counted from the
 * start of the data, then handle the item. pack appends to a string, unpack pushes results onto
 * the Lua stack as it reads, and size only adds up.
 */
#include "platform/lualibs/struct/StructLib.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/lua/GuardedEntry.h"
#include "platform/lualibs/struct/StructFormat.h"

namespace lualibs {
namespace {

// Errors are thrown inside frames that own C++ objects and raised by the entry points
// (lua::guardedEntry), so that Lua's longjmp never skips a destructor.
struct LuaArgError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string badArgument(lua_State* L, int arg, const char* fn, const char* expected) {
    return std::string("bad argument #") + std::to_string(arg) + " to '" + fn + "' (" + expected + " expected, got " +
           luaL_typename(L, arg) + ")";
}

double numberArg(lua_State* L, int arg, const char* fn) {
    // Strings that Lua can read as numbers, such as "12", are accepted as well.
    if (lua_type(L, arg) != LUA_TNUMBER && !(lua_type(L, arg) == LUA_TSTRING && lua_isnumber(L, arg))) {
        throw LuaArgError(badArgument(L, arg, fn, "number"));
    }
    return lua_tonumber(L, arg);
}

std::string_view stringArg(lua_State* L, int arg, const char* fn) {
    if (!lua_isstring(L, arg)) throw LuaArgError(badArgument(L, arg, fn, "string"));
    std::size_t len = 0;
    // A number argument is turned into a string in its stack slot, and the returned view points
    // into Lua's memory. It holds only while that argument stays on the stack.
    const char* s = lua_tolstring(L, arg, &len);
    return {s, len};
}

// The integer bits of a number, truncated toward zero and held to the 64-bit range.
std::uint64_t integerBits(double n) {
    // Converting NaN to an integer is undefined in C++, so it is packed as 0.
    if (std::isnan(n)) return 0;
    // Negative numbers go through the signed type because a direct cast to unsigned is undefined
    // for them. -1 becomes 64 set bits, whose low bytes are right for every smaller size.
    if (n < 0)
        return n <= -9223372036854775808.0 ? 0x8000000000000000ull
                                           : static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    // The constant rounds to 2^64 as a double, so every number below it fits the cast.
    return n >= 18446744073709551615.0 ? ~0ull : static_cast<std::uint64_t>(n);
}

// Expects the least significant byte first and walks backwards for big-endian output: bytes 02 01
// come out as 01 02.
void putBytes(std::string& out, const unsigned char* bytes, std::size_t size, bool littleEndian) {
    for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<char>(bytes[littleEndian ? i : size - 1 - i]));
}

// Only the lowest `size` bytes are written and higher bits are dropped, so 300 packed as "B"
// becomes 44.
void putInteger(std::string& out, std::uint64_t v, std::size_t size, bool littleEndian) {
    unsigned char bytes[8];
    for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    putBytes(out, bytes, size, littleEndian);
}

void getBytes(const char* data, unsigned char* bytes, std::size_t size, bool littleEndian) {
    for (std::size_t i = 0; i < size; ++i) bytes[littleEndian ? i : size - 1 - i] = static_cast<unsigned char>(data[i]);
}

bool isSigned(char code) { return code == 'b' || code == 'h' || code == 'l' || code == 'i'; }
// strchr also finds the terminating zero, so code 0 would count as an integer; the item loops stop
// before asking.
bool isInteger(char code) { return std::strchr("bBhHlLTiI", code) != nullptr; }

// ---- pack ----

std::string pack(lua_State* L) {
    StructFormat format(stringArg(L, 1, "pack"));
    std::string out;
    // Argument 1 is the format. The index moves on only for items that use a value, so "x" and
    // padding take none.
    int arg = 2;
    for (StructItem item = format.next(); item.code; item = format.next()) {
        // With "!4bi4" the byte fills offset 0, three zeros follow and the integer starts at
        // offset 4.
        out.append(StructFormat::padding(out.size(), item.align), '\0');
        if (item.code == 'x') {
            out.push_back('\0');
        } else if (isInteger(item.code)) {
            putInteger(out, integerBits(numberArg(L, arg++, "pack")), item.size, item.littleEndian);
        } else if (item.code == 'f') {
            const float f = static_cast<float>(numberArg(L, arg++, "pack"));
            putBytes(out, reinterpret_cast<const unsigned char*>(&f), sizeof f, item.littleEndian);
        } else if (item.code == 'd') {
            const double d = numberArg(L, arg++, "pack");
            putBytes(out, reinterpret_cast<const unsigned char*>(&d), sizeof d, item.littleEndian);
        } else if (item.code == 's') {
            out.append(stringArg(L, arg++, "pack"));
            out.push_back('\0');
        } else if (item.code == 'c') {
            const std::string_view s = stringArg(L, arg, "pack");
            // "c0" writes the whole string without storing its length; "c5" writes the first five
            // characters and refuses a shorter string.
            const std::size_t size = item.size == 0 ? s.size() : item.size;
            if (s.size() < size)
                throw LuaArgError("bad argument #" + std::to_string(arg) + " to 'pack' (string too short)");
            out.append(s.substr(0, size));
            ++arg;
        }
    }
    return out;
}

int packEntry(lua_State* L) {
    return lua::guardedEntry(L, "struct.pack", [L] {
        const std::string result = pack(L);
        lua_pushlstring(L, result.data(), result.size());
        return 1;
    });
}

// ---- unpack ----

// Stack room each unpacked result takes (the value, and one to spare).
constexpr int kStackRoomPerResult = 2;

void ensureRoom(lua_State* L) {
    if (!lua_checkstack(L, kStackRoomPerResult)) throw std::runtime_error("struct.unpack: too many results");
}

int unpack(lua_State* L) {
    StructFormat format(stringArg(L, 1, "unpack"));
    const std::string_view data = stringArg(L, 2, "unpack");
    const double init = lua_isnoneornil(L, 3) ? 1 : numberArg(L, 3, "unpack");
    // Positions are 1-based as in Lua, and one past the last byte is allowed: for 4 bytes, 5 means
    // the end of the data.
    if (init < 1 || init > static_cast<double>(data.size()) + 1)
        throw LuaArgError("bad argument #3 to 'unpack' (offset out of bounds)");
    std::size_t pos = static_cast<std::size_t>(init) - 1;
    int results = 0;
    for (StructItem item = format.next(); item.code; item = format.next()) {
        // Padding counts from the start of the data, not from the given offset: starting at
        // position 2, "!4i4" reads from byte offset 4.
        pos += StructFormat::padding(pos, item.align);
        ensureRoom(L);
        if (item.code == 's') {
            // find() also returns npos when padding has moved pos past the end, so that case ends
            // in the same error.
            const std::size_t end = data.find('\0', pos);
            if (end == std::string_view::npos) throw std::runtime_error("struct.unpack: unfinished string in data");
            lua_pushlstring(L, data.data() + pos, end - pos);
            ++results;
            pos = end + 1;
            continue;
        }
        std::size_t size = item.size;
        // For "Bc0" on a byte 3 followed by "abc", the 3 is popped and "abc" takes its place.
        // Without the results test, one of the call's own arguments could be on top of the stack
        // and pass for the length.
        if (item.code == 'c' && size == 0) {
            // "c0" takes its length from the number unpacked just before it, which it replaces.
            if (results == 0 || lua_type(L, -1) != LUA_TNUMBER)
                throw std::runtime_error("struct.unpack: format 'c0' needs a previous size");
            size = static_cast<std::size_t>(lua_tonumber(L, -1));
            lua_pop(L, 1);
            --results;
        }
        // pos is tested first because padding may carry it past the end, where the unsigned
        // subtraction would wrap. Comparing what is left also avoids overflow in pos + size.
        if (pos > data.size() || data.size() - pos < size)
            throw std::runtime_error("struct.unpack: data string too short");
        const char* at = data.data() + pos;
        // A padding byte is skipped without looking at its value.
        if (item.code == 'x') {
        } else if (item.code == 'c') {
            lua_pushlstring(L, at, size);
            ++results;
        } else if (item.code == 'f' || item.code == 'd') {
            unsigned char bytes[8];
            // The bytes are put into machine order in a local buffer and then copied, since the
            // data may sit at any alignment.
            getBytes(at, bytes, size, item.littleEndian);
            double value;
            if (item.code == 'f') {
                float f;
                std::memcpy(&f, bytes, sizeof f);
                value = f;
            } else {
                std::memcpy(&value, bytes, sizeof value);
            }
            lua_pushnumber(L, value);
            ++results;
        } else {
            unsigned char bytes[8] = {};
            getBytes(at, bytes, size, item.littleEndian);
            std::uint64_t v = 0;
            for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
            // Extends the sign of short values: the byte 0xFE has bit 7 set, so all bits from 8 up
            // are filled and the result is -2. Size 8 is left out because it has no bits to fill
            // and a shift by 64 is undefined.
            if (isSigned(item.code) && size < 8 && (v >> (8 * size - 1)) & 1) v |= ~0ull << (8 * size);
            // The result passes through a double, so integers beyond 2^53 may be rounded.
            lua_pushnumber(
                L, isSigned(item.code) ? static_cast<double>(static_cast<std::int64_t>(v)) : static_cast<double>(v));
            ++results;
        }
        pos += size;
    }
    ensureRoom(L);
    // The last result is the 1-based position after the data read, ready to be the init of a
    // following call.
    lua_pushnumber(L, static_cast<double>(pos + 1));
    return results + 1;
}

int unpackEntry(lua_State* L) {
    return lua::guardedEntry(L, "struct.unpack", [L] { return unpack(L); });
}

// ---- size ----

std::size_t size(lua_State* L) {
    StructFormat format(stringArg(L, 1, "size"));
    std::size_t total = 0;
    for (StructItem item = format.next(); item.code; item = format.next()) {
        // These lengths depend on the values, so the format alone can't give a size.
        if (item.code == 's' || (item.code == 'c' && item.size == 0)) {
            throw LuaArgError("bad argument #1 to 'size' (options 'c0' - 's' have undefined sizes)");
        }
        // Padding uses the total before this item: "!4bi4" gives 1, then 3 + 4 more, so 8.
        total += StructFormat::padding(total, item.align) + item.size;
    }
    return total;
}

int sizeEntry(lua_State* L) {
    return lua::guardedEntry(L, "struct.size", [L] {
        lua_pushnumber(L, static_cast<double>(size(L)));
        return 1;
    });
}

} // namespace
} // namespace lualibs

extern "C" int luaopen_struct(lua_State* L) {
    static const luaL_Reg functions[] = {
        {"pack", lualibs::packEntry},
        {"unpack", lualibs::unpackEntry},
        {"size", lualibs::sizeEntry},
        {nullptr, nullptr},
    };
    // luaL_register leaves the library table on the stack, and that is the one result returned.
    luaL_register(L, "struct", functions);
    return 1;
}
