#pragma once
#include <lua.hpp>

#include <cstdint>

namespace pb {

// 64-bit integers as scripts see them: LuaJIT FFI int64_t and uint64_t cdata (what `1LL` and
// `1ULL` make). Lua numbers cannot carry 64 bits, so these values cross the C boundary through a
// small FFI helper kept in the state's registry; it is made on first use.
class Int64Value {
public:
    enum class Kind { None, Signed, Unsigned };
    struct Value {
        Kind kind;
        std::uint64_t bits;  // two's complement bits of a Signed value
    };

    static void pushSigned(lua_State* L, std::int64_t value);
    static void pushUnsigned(lua_State* L, std::uint64_t value);
    // Kind::None for anything but an int64_t or uint64_t cdata (numbers included).
    static Value read(lua_State* L, int index);

    // LuaJIT's type code of cdata, which lua.h does not name.
    static constexpr int kCdataType = 10;

private:
    static void pushHelper(lua_State* L, int slot);
};

} // namespace pb
