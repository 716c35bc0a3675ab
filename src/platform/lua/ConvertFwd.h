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

// ---- value types (ConvertValue.h) ----

template <class T>
struct ValueType;
template <class T>
concept ValueTypeLike = requires { ValueType<Bare<T>>::info; };
// A value property crosses into Lua unpacked, its fields as plain numbers, and the class
// machinery makes the table (or reads it) on the Lua side: pushes the fields, returns how many.
template <class T>
int pushUnpacked(lua_State* L, const T& value);
// The value of a property set with `count` arguments above the object: its fields as numbers,
// unpacked on the Lua side, or (one argument) what the class machinery passed on as it was.
template <class T>
T checkUnpacked(lua_State* L, int index, int count);

} // namespace lua
