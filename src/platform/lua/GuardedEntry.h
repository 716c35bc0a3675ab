#pragma once
// The one way C++ code that may throw is entered from Lua.
#include <lua.hpp>

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/lua/StackGuard.h"

namespace lua {

// The message a C++ failure carries into Lua by default: the exception's own text.
struct ExceptionText {
    std::string operator()(const std::exception& e) const { return e.what(); }
};

namespace detail {

// Runs the work in its own frame (handing it the argument count when it takes one). On a C++
// exception the function's stack is emptied (the error discards it anyway, and so there is room
// for the message), the message is pushed and -1 returned; every C++ object of the work is gone
// by then.
template <class Work, class Message>
int runCatching(lua_State* L, int argCount, Work& work, Message& messageOf) {
    try {
        if constexpr (std::is_invocable_v<Work&, int>) {
            return work(argCount);
        } else {
            return work();
        }
    } catch (const std::exception& e) {
        lua_settop(L, 0);
        const std::string message = messageOf(e);
        lua_pushlstring(L, message.data(), message.size());
    }
    return -1;
}

} // namespace detail

// The body of a lua_CFunction `what` that runs C++ code: `work()` (or `work(argCount)`) pushes its
// results above the arguments and returns how many (where stack checks are on, anything else on
// the stack is a slip). A C++ exception becomes a Lua error carrying `messageOf(exception)`. The
// error is raised here, after the work's frame is left, so Lua's longjmp never skips a destructor;
// for that reason the callables themselves must own nothing (capture by reference or pointer).
//
//     int sizeEntry(lua_State* L) {
//         return lua::guardedEntry(L, "struct.size", [L] { lua_pushnumber(L, size(L)); return 1; });
//     }
template <class Work, class Message = ExceptionText>
int guardedEntry(lua_State* L, std::string_view what, Work&& work, Message&& messageOf = {}) {
    static_assert(std::is_trivially_destructible_v<std::remove_cvref_t<Work>> &&
                      std::is_trivially_destructible_v<std::remove_cvref_t<Message>>,
                  "a Lua error would skip the destructor of what the callable owns");
    constexpr bool needsCount = StackChecks || std::is_invocable_v<Work&, int>;
    const int argCount = needsCount ? lua_gettop(L) : 0;
    const int results = detail::runCatching(L, argCount, work, messageOf);
    if (results < 0) return lua_error(L);
    if constexpr (StackChecks) {
        if (lua_gettop(L) != argCount + results) stackSlip(what, lua_gettop(L), argCount + results);
    }
    return results;
}

} // namespace lua
