#pragma once
// The one way C++ code that may throw is entered from Lua.
#include <lua.hpp>

#include <exception>
#include <string>
#include <type_traits>

namespace lua {

// The message a C++ failure carries into Lua by default: the exception's own text.
struct ExceptionText {
    std::string operator()(const std::exception& e) const { return e.what(); }
};

namespace detail {

// Runs the work in its own frame. On a C++ exception the stack goes back to `base` (so there is
// room for the message), the message is pushed and -1 returned; every C++ object of the work is
// gone by then.
template <class Work, class Message>
int runCatching(lua_State* L, int base, Work& work, Message& messageOf) {
    try {
        return work();
    } catch (const std::exception& e) {
        lua_settop(L, base);
        const std::string message = messageOf(e);
        lua_pushlstring(L, message.data(), message.size());
    }
    return -1;
}

} // namespace detail

// The body of a lua_CFunction that runs C++ code: `work()` pushes its results above the arguments
// and returns how many. A C++ exception becomes a Lua error carrying `messageOf(exception)`. The
// error is raised here, after the work's frame is left, so Lua's longjmp never skips a destructor;
// for that reason the callables themselves must own nothing (capture by reference or pointer).
//
//     int sizeEntry(lua_State* L) {
//         return lua::guardedEntry(L, [L] { lua_pushnumber(L, size(L)); return 1; });
//     }
template <class Work, class Message = ExceptionText>
int guardedEntry(lua_State* L, Work&& work, Message&& messageOf = {}) {
    static_assert(std::is_trivially_destructible_v<std::remove_cvref_t<Work>> &&
                      std::is_trivially_destructible_v<std::remove_cvref_t<Message>>,
                  "a Lua error would skip the destructor of what the callable owns");
    const int results = detail::runCatching(L, lua_gettop(L), work, messageOf);
    if (results >= 0) return results;
    return lua_error(L);
}

} // namespace lua
