/*
 * Carries small engine structs across the Lua boundary by value, as tables with named number
 * fields, so neither side sees later changes to the other's copy. Each struct needs two matching
 * descriptions: ValueType gives the Lua class name and field names, and ValueFields turns the
 * struct into doubles and back in that same order. Convert joins them: a push goes from struct to
 * doubles to table, and a check goes the other way.
 */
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

// Pushes a table {fields[k] = values[k]} with the bootstrap class `className` as metatable (none
// before the state started).
void pushValueTable(lua_State* L, const char* className, const char* const* fields, const double* values, int count);
// Reads the named number fields of the table at `index` (absent fields read 0); a non-table is
// "{className} expected, got {type}".
void checkValueTable(lua_State* L, int index, const char* className, const char* const* fields, double* values, int count);

// Describes one value type: its Lua class, its fields, and how they map to the struct.
template <class T>
struct ValueType;

// The count comes from the list of names, so three names give 3. Nothing ties it to the array size
// in ValueFields or to the indices make reads; a new field has to be added in both places.
#define GC_LUA_VALUE_TYPE(Type, ClassName, ...)                                                    \
    template <>                                                                                    \
    struct ValueType<Type> {                                                                       \
        static constexpr const char* name = ClassName;                                             \
        static constexpr const char* fields[] = {__VA_ARGS__};                                     \
        static constexpr int count = static_cast<int>(sizeof(fields) / sizeof(fields[0]));         \
    }

GC_LUA_VALUE_TYPE(engine::Vector2, "Vector2", "x", "y");
GC_LUA_VALUE_TYPE(engine::Vector3, "Vector3", "x", "y", "z");
GC_LUA_VALUE_TYPE(engine::Vector4, "Vector4", "x", "y", "z", "w");
// A script table without w reads as w = 0, so an empty table gives (0, 0, 0, 0) and not the
// identity rotation.
GC_LUA_VALUE_TYPE(engine::Quaternion, "Quaternion", "x", "y", "z", "w");
GC_LUA_VALUE_TYPE(engine::Color, "Color", "r", "g", "b", "a");
GC_LUA_VALUE_TYPE(engine::Rect, "Rect", "x", "y", "width", "height");
GC_LUA_VALUE_TYPE(engine::RectOffset, "RectOffset", "left", "right", "top", "bottom");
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
    // The explicit casts are needed because the members are integers, and brace initialization
    // refuses an implicit int to double narrowing.
    static std::array<double, 4> get(const engine::RectOffset& v) { return {double(v.left), double(v.right), double(v.top), double(v.bottom)}; }
    static engine::RectOffset make(const double* f) {
        // Fractions are dropped toward zero: 2.9 becomes 2 and -2.9 becomes -2.
        return {int(f[0]), int(f[1]), int(f[2]), int(f[3])};
    }
};

// Chosen only for types that have a ValueType with a name; for others the substitution fails
// quietly and the general bound class conversion applies.
template <class T>
struct Convert<T, std::void_t<decltype(ValueType<T>::name)>> {
    static void push(lua_State* L, const T& v) {
        const auto values = ValueFields<T>::get(v);
        // The count must equal the size of the array from get, since only a bare pointer is passed
        // on.
        pushValueTable(L, ValueType<T>::name, ValueType<T>::fields, values.data(), ValueType<T>::count);
    }
    static T check(lua_State* L, int i) {
        // Sized by the same count, so make may read indices 0 to count - 1. A Vector3 table {x =
        // 1, z = 3} arrives as (1, 0, 3).
        double values[ValueType<T>::count] = {};
        checkValueTable(L, i, ValueType<T>::name, ValueType<T>::fields, values, ValueType<T>::count);
        return ValueFields<T>::make(values);
    }
    // Neither metatable nor fields are looked at, so overloads differing only in value type, such
    // as Vector2 against Vector3, both match. Nil does not match.
    static bool is(lua_State* L, int i) { return lua_istable(L, i); }
};

} // namespace lua
