#pragma once
#include "platform/lua/LuaFunction.h"

namespace ui {

// A widget's listener of kind A calling a Lua function with the event's value; removable by the
// same function.
template <class A, class V>
A scriptListener(const lua::LuaFunction& function) {
    return A([function](V value) { function.call(value); }, function.slot());
}

} // namespace ui
