#pragma once
#include <type_traits>
#include <utility>

struct lua_State;

namespace lua {

// Conversion of one C++ type to and from Lua values. Specialisations give
//   static void push(lua_State*, const T&)   -- leaves exactly one value on the stack
//   static T check(lua_State*, int index)    -- the value at index, or throws ArgError
//   static bool is(lua_State*, int index)    -- whether check would accept it (overload choice)
// and live in Convert.h (include "platform/lua/Lua.h" to have them all).
template <class T, class Enable = void>
struct Convert;

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class T>
void push(lua_State* L, T&& value) {
    Convert<Bare<T>>::push(L, std::forward<T>(value));
}
template <class T>
decltype(auto) check(lua_State* L, int index) {
    return Convert<Bare<T>>::check(L, index);
}
template <class T>
bool is(lua_State* L, int index) {
    return Convert<Bare<T>>::is(L, index);
}

} // namespace lua
