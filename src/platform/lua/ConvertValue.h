#pragma once
// Engine value types <-> the bootstrap script's value classes (tables with named number fields
// whose metatable is the class: Vector3.New(1, 2, 3), v.x, v + w, ...).
#include <lua.hpp>

#include <array>

#include "platform/engine/Color.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectOffset.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/lua/ConvertFwd.h"

namespace lua {

// Describes one value type: its Lua class, its fields, and how they map to the struct; `slot`
// is where a state keeps what converting it needs (Runtime::valueRefs).
template <class T>
struct ValueType;

// What the conversions of one value type read: ValueType<T> as plain data.
struct ValueTypeInfo {
    int slot;
    const char* name;
    const char* const* fields;
    int count;
};

// Pushes a table {fields[k] = values[k]} with the bootstrap class of `type` as metatable (none
// before the state started).
void pushValueTable(lua_State* L, const ValueTypeInfo& type, const double* values);
// Reads the named number fields of the table at `index` (absent fields read 0); a non-table is
// "{class name} expected, got {type}".
void checkValueTable(lua_State* L, int index, const ValueTypeInfo& type, double* values);

#define GC_LUA_VALUE_TYPE(Type, Slot, ClassName, ...)                                              \
    template <>                                                                                    \
    struct ValueType<Type> {                                                                       \
        static constexpr const char* name = ClassName;                                             \
        static constexpr const char* fields[] = {__VA_ARGS__};                                     \
        static constexpr int count = static_cast<int>(sizeof(fields) / sizeof(fields[0]));         \
        static constexpr ValueTypeInfo info{Slot, name, fields, count};                            \
    }

GC_LUA_VALUE_TYPE(engine::Vector2, 0, "Vector2", "x", "y");
GC_LUA_VALUE_TYPE(engine::Vector3, 1, "Vector3", "x", "y", "z");
GC_LUA_VALUE_TYPE(engine::Vector4, 2, "Vector4", "x", "y", "z", "w");
GC_LUA_VALUE_TYPE(engine::Quaternion, 3, "Quaternion", "x", "y", "z", "w");
GC_LUA_VALUE_TYPE(engine::Color, 4, "Color", "r", "g", "b", "a");
GC_LUA_VALUE_TYPE(engine::Rect, 5, "Rect", "x", "y", "width", "height");
GC_LUA_VALUE_TYPE(engine::RectOffset, 6, "RectOffset", "left", "right", "top", "bottom");
#undef GC_LUA_VALUE_TYPE

template <class T>
struct ValueFields;  // to/from an array of doubles, in ValueType<T>::fields order

template <>
struct ValueFields<engine::Vector2> {
    static std::array<double, 2> get(const engine::Vector2& v) { return {v.x, v.y}; }
    static engine::Vector2 make(const double* f) { return {float(f[0]), float(f[1])}; }
};
template <>
struct ValueFields<engine::Vector3> {
    static std::array<double, 3> get(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
    static engine::Vector3 make(const double* f) { return {float(f[0]), float(f[1]), float(f[2])}; }
};
template <>
struct ValueFields<engine::Vector4> {
    static std::array<double, 4> get(const engine::Vector4& v) { return {v.x, v.y, v.z, v.w}; }
    static engine::Vector4 make(const double* f) { return {float(f[0]), float(f[1]), float(f[2]), float(f[3])}; }
};
template <>
struct ValueFields<engine::Quaternion> {
    static std::array<double, 4> get(const engine::Quaternion& v) { return {v.x, v.y, v.z, v.w}; }
    static engine::Quaternion make(const double* f) { return {float(f[0]), float(f[1]), float(f[2]), float(f[3])}; }
};
template <>
struct ValueFields<engine::Color> {
    static std::array<double, 4> get(const engine::Color& v) { return {v.r, v.g, v.b, v.a}; }
    static engine::Color make(const double* f) { return {float(f[0]), float(f[1]), float(f[2]), float(f[3])}; }
};
template <>
struct ValueFields<engine::Rect> {
    static std::array<double, 4> get(const engine::Rect& v) { return {v.x, v.y, v.width, v.height}; }
    static engine::Rect make(const double* f) { return {float(f[0]), float(f[1]), float(f[2]), float(f[3])}; }
};
template <>
struct ValueFields<engine::RectOffset> {
    static std::array<double, 4> get(const engine::RectOffset& v) {
        return {double(v.left), double(v.right), double(v.top), double(v.bottom)};
    }
    static engine::RectOffset make(const double* f) {
        return {int(f[0]), int(f[1]), int(f[2]), int(f[3])};
    }
};

template <class T>
struct Convert<T, std::void_t<decltype(ValueType<T>::name)>> {
    static void push(lua_State* L, const T& v) {
        const auto values = ValueFields<T>::get(v);
        pushValueTable(L, ValueType<T>::info, values.data());
    }
    static T check(lua_State* L, int i) {
        double values[ValueType<T>::count] = {};
        checkValueTable(L, i, ValueType<T>::info, values);
        return ValueFields<T>::make(values);
    }
    static bool is(lua_State* L, int i) { return lua_istable(L, i); }
};

template <class T>
int pushUnpacked(lua_State* L, const T& value) {
    const auto values = ValueFields<T>::get(value);
    for (const double v : values) lua_pushnumber(L, v);
    return ValueType<T>::count;
}

template <class T>
T checkUnpacked(lua_State* L, int index, int count) {
    if (count != ValueType<T>::count) return Convert<T>::check(L, index);
    double values[ValueType<T>::count];
    for (int k = 0; k < ValueType<T>::count; ++k) values[k] = lua_tonumber(L, index + k);  // 0 for what is not a number
    return ValueFields<T>::make(values);
}

} // namespace lua
