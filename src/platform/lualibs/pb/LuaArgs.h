#pragma once
#include <lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace pb {

// The argument checks shared by the pb modules. Each one throws LuaFault with the text
// luaL_argerror would give ("bad argument #n to 'f' (... expected, got ...)", the function named
// as the caller called it) instead of raising a Lua error itself, so that it may run while C++
// objects are alive.
class LuaArgs {
public:
    // `function` names the function when the call site does not (a call through pcall).
    LuaArgs(lua_State* L, const char* function) : L_(L), function_(function) {}

    std::string_view string(int arg) const;
    std::string_view optString(int arg, std::string_view fallback) const;
    // A string, a pb.buffer or a pb.slice.
    std::string_view bytes(int arg) const;
    // A number, or a string Lua reads as one.
    double number(int arg) const;
    // An integer in any form LuaInteger reads (a number, a "#" or numeric string, a 64-bit cdata)
    // that fits into [min, max].
    std::int64_t integer(int arg, std::int64_t min, std::int64_t max) const;
    std::int64_t optInteger(int arg, std::int64_t fallback, std::int64_t min, std::int64_t max) const;
    void table(int arg) const;
    // Optional i and j at `firstArg` (as string.sub takes them) over `size` bytes: the offset and
    // length they select.
    std::pair<std::size_t, std::size_t> range(int firstArg, std::size_t size) const;
    bool isNone(int arg) const { return lua_isnoneornil(L_, arg); }

    [[noreturn]] void fail(int arg, const std::string& problem) const;
    [[noreturn]] void typeError(int arg, const char* expected) const;

    // The type name of a value as scripts know it ("cdata" for FFI values, "no value" for none).
    static const char* typeName(lua_State* L, int index);

private:
    lua_State* L_;
    const char* function_;
};

} // namespace pb
