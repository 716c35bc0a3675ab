#pragma once
#include <lua.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pb {

// The argument checks shared by the pb modules. Each one throws LuaFault with the usual
// "bad argument #n to 'f' (... expected, got ...)" text instead of raising a Lua error itself, so
// that it may run while C++ objects are alive.
class LuaArgs {
public:
    LuaArgs(lua_State* L, const char* function) : L_(L), function_(function) {}

    std::string_view string(int arg) const;
    std::string_view optString(int arg, std::string_view fallback) const;
    double number(int arg) const;
    // A number with an integer value, or a 64-bit integer cdata, that fits into [min, max].
    std::int64_t integer(int arg, std::int64_t min, std::int64_t max) const;
    std::int64_t optInteger(int arg, std::int64_t fallback, std::int64_t min, std::int64_t max) const;
    void table(int arg) const;
    bool isNone(int arg) const { return lua_isnoneornil(L_, arg); }

    [[noreturn]] void fail(int arg, const std::string& problem) const;
    [[noreturn]] void typeError(int arg, const char* expected) const;

    // The type name of a value as scripts know it ("cdata" for FFI values).
    static const char* typeName(lua_State* L, int index);

    // Integer readings of a value: a number with an integer value or a 64-bit integer cdata, in
    // the range of the result; nothing otherwise. asBits also takes negative values, as their
    // two's complement (what a varint or a fixed64 of a signed value carries).
    static std::optional<std::int64_t> asSigned(lua_State* L, int index);
    static std::optional<std::uint64_t> asUnsigned(lua_State* L, int index);
    static std::optional<std::uint64_t> asBits(lua_State* L, int index);

private:
    lua_State* L_;
    const char* function_;
};

} // namespace pb
