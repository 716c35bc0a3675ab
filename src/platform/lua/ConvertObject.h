#pragma once
// Bound classes <-> handles.
//  - T* (T a bound class): push: nullptr -> nil; an engine object -> a handle of its most derived
//    bound class (one handle per live object, so handles compare and key tables as the object);
//    a plain object -> a handle that does not own it (the framework keeps it alive).
//    check: nil or a destroyed engine object -> nullptr; a handle of T or a subclass -> the object;
//    anything else -> "T expected, got {type}".
//  - T& (parameter) / T (by-value result of a plain class): check: like T* but nil is refused;
//    push of a value: a handle owning a copy.
//  - std::shared_ptr<T>: a handle that owns (shares) the object; freed when Lua collects it.
//    For an engine object (an asset, a bundle) the one handle of the object shares it, so the
//    object lives while Lua holds it and still reads as missing once it is destroyed (unloaded).
//    Engine objects are pushed this way only: parameters take them as T* or T&.
//  - engine::Ref<T>: like T*.
#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/Object.h"
#include "platform/lua/ClassInfo.h"
#include "platform/lua/ConvertFwd.h"
#include "platform/lua/Handle.h"
#include "platform/lua/LuaError.h"

namespace lua {

template <class T>
inline constexpr bool IsEngineObject = std::is_base_of_v<engine::Object, T>;

// Pushes the handle of an engine object (nil for nullptr or a destroyed object).
void pushEngineObject(lua_State* L, engine::Object* object);
// The same, and the handle shares `owner` from now on (see std::shared_ptr<T> above).
void pushSharedEngineObject(lua_State* L, engine::Object* object, std::shared_ptr<void> owner);
// Pushes a handle to a plain object of the class with key `key`; `owner` keeps it alive (or is
// empty for a handle that does not own). Throws lua::Error when the class is not bound.
void pushPlainObject(lua_State* L, const void* key, void* object, std::shared_ptr<void> owner);
// The object at `index` as the class with key `key`: nullptr for nil (when allowNil) and for a
// destroyed engine object; throws ArgError ("{bound name} expected, got {type}") otherwise.
void* checkObject(lua_State* L, int index, const void* key, bool allowNil);
bool isObject(lua_State* L, int index, const void* key, bool allowNil);
// The owner share of a plain object's handle at `index` (empty for nil or non-owning handles).
std::shared_ptr<void> ownerAt(lua_State* L, int index);

template <class T>
struct Convert<T*, std::enable_if_t<std::is_class_v<T>>> {
    static void push(lua_State* L, T* object) {
        if constexpr (IsEngineObject<T>) {
            pushEngineObject(L, object);
        } else if (!object) {
            lua_pushnil(L);
        } else {
            pushPlainObject(L, typeKey<T>(), const_cast<std::remove_const_t<T>*>(object), nullptr);
        }
    }
    static T* check(lua_State* L, int i) { return static_cast<T*>(checkObject(L, i, typeKey<T>(), true)); }
    static bool is(lua_State* L, int i) { return isObject(L, i, typeKey<T>(), true); }
};

template <class T>
struct Convert<std::shared_ptr<T>> {
    static void push(lua_State* L, const std::shared_ptr<T>& object) {
        if (!object) {
            lua_pushnil(L);
            return;
        }
        auto owner = std::const_pointer_cast<void>(std::shared_ptr<const void>(object));
        if constexpr (IsEngineObject<T>) {
            pushSharedEngineObject(L, const_cast<std::remove_const_t<T>*>(object.get()), std::move(owner));
        } else {
            pushPlainObject(L, typeKey<T>(), const_cast<std::remove_const_t<T>*>(object.get()), std::move(owner));
        }
    }
    static std::shared_ptr<T> check(lua_State* L, int i) {
        static_assert(!IsEngineObject<T>, "engine objects are taken as T* or T&, not shared from Lua");
        T* raw = static_cast<T*>(checkObject(L, i, typeKey<T>(), true));
        if (!raw) return nullptr;
        return std::shared_ptr<T>(ownerAt(L, i), raw);  // shares the handle's ownership, if any
    }
    static bool is(lua_State* L, int i) { return isObject(L, i, typeKey<T>(), true); }
};

// An object a script hands over for a component to keep (a sprite an image shows, a clip a source
// plays): it shares the script's handle. A handle that owns nothing is refused, since keeping its
// object could outlive it; nil is an empty one.
template <class T>
struct Kept {
    std::shared_ptr<T> object;
};
std::string notKeptMessage(lua_State* L, const void* key, const std::string& name);

template <class T>
struct Convert<Kept<T>> {
    static Kept<T> check(lua_State* L, int index) {
        T* raw = Convert<T*>::check(L, index);
        if (!raw) return {};
        std::shared_ptr<void> owner = ownerAt(L, index);
        if (!owner) throw Error(notKeptMessage(L, typeKey<T>(), raw->name()));
        return {std::shared_ptr<T>(std::move(owner), raw)};
    }
    static bool is(lua_State* L, int index) { return Convert<T*>::is(L, index); }
};

template <class T>
struct Convert<engine::Ref<T>> {
    static void push(lua_State* L, const engine::Ref<T>& ref) { pushEngineObject(L, ref.get()); }
    static engine::Ref<T> check(lua_State* L, int i) { return engine::Ref<T>(Convert<T*>::check(L, i)); }
    static bool is(lua_State* L, int i) { return Convert<T*>::is(L, i); }
};

// Any other class type: a bound class (parameters T& / const T&, by-value results).
template <class T, class Enable>
struct Convert {
    static_assert(std::is_class_v<T>, "this type has no conversion to or from Lua");
    static constexpr bool boundClass = true;
    static void push(lua_State* L, const T& value) {
        if constexpr (IsEngineObject<T>) {
            pushEngineObject(L, const_cast<T*>(&value));
        } else {
            static_assert(std::is_copy_constructible_v<T>, "a plain class returned by value must be copyable");
            auto copy = std::make_shared<T>(value);
            pushPlainObject(L, typeKey<T>(), copy.get(), copy);
        }
    }
    static void push(lua_State* L, T&& value)
        requires(!IsEngineObject<T> && std::is_move_constructible_v<T>)
    {
        auto moved = std::make_shared<T>(std::move(value));
        pushPlainObject(L, typeKey<T>(), moved.get(), moved);
    }
    static T& check(lua_State* L, int i) { return *static_cast<T*>(checkObject(L, i, typeKey<T>(), false)); }
    static bool is(lua_State* L, int i) { return isObject(L, i, typeKey<T>(), false); }
};

} // namespace lua
