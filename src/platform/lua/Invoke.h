#pragma once
// The machinery behind every bound function: callable traits, argument checking by parameter
// type, result pushing by result type, dispatch among several forms by argument count and then
// by argument types, and the lua_CFunction trampoline that turns every C++ error into a Lua
// error (see GuardedEntry.h).
#include <lua.hpp>

#include <cstddef>
#include <exception>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/ClassInfo.h"
#include "platform/lua/ConvertFwd.h"
#include "platform/lua/GuardedEntry.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/Runtime.h"

namespace engine {
class Engine;
}

namespace lua {

void* checkObject(lua_State* L, int index, const void* key, bool allowNil);
// The live object at `index` as the class with key `key`, or nullptr (never throws).
void* objectAt(lua_State* L, int index, const void* key);

namespace detail {

// ---- callable traits ----

template <class R, class... A>
struct Signature {
    using Result = R;
    using Params = std::tuple<A...>;
    static constexpr int paramCount = static_cast<int>(sizeof...(A));
};

// Left without a definition, so binding something that no specialization below matches fails to
// compile.
template <class F, class = void>
struct Callable;

template <class R, class... A>
struct Callable<R (*)(A...)> : Signature<R, A...> {
    static constexpr bool member = false;
};
// Since C++17 noexcept is part of the function type, so such functions need their own match; it
// only forwards to the plain form.
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};

template <class R, class C, class... A>
struct Callable<R (C::*)(A...)> : Signature<R, A...> {
    static constexpr bool member = true;
    using Self = C;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const> : Signature<R, A...> {
    static constexpr bool member = true;
    using Self = C;
};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...) const> {};

template <class M>
struct CallOperator;
template <class R, class L, class... A>
struct CallOperator<R (L::*)(A...) const> : Signature<R, A...> {};
template <class R, class L, class... A>
struct CallOperator<R (L::*)(A...)> : Signature<R, A...> {};
template <class R, class L, class... A>
struct CallOperator<R (L::*)(A...) const noexcept> : Signature<R, A...> {};
template <class R, class L, class... A>
struct CallOperator<R (L::*)(A...) noexcept> : Signature<R, A...> {};

// Matches lambdas and other objects with one plain operator(). A generic lambda or an overloaded
// operator() has no single address to take, so it falls through to the undefined template.
// CallOperator drops the closure class from the signature, leaving only the real parameters.
template <class F>
struct Callable<F, std::void_t<decltype(&F::operator())>> : CallOperator<decltype(&F::operator())> {
    static constexpr bool member = false;
};

// ---- the engine as a parameter ----

// A parameter of type engine::Engine& takes no Lua argument: it is the engine of the state the
// call comes from (Runtime::engine), so that static functions need no engine of their own.
template <class T>
inline constexpr bool isInjected = std::is_same_v<T, engine::Engine&>;

// The number of Lua arguments that the parameters before the I-th of P take.
template <class P, std::size_t I>
constexpr int luaArgumentsBefore() {
    return []<std::size_t... J>(std::index_sequence<J...>) {
        return (0 + ... + (isInjected<std::tuple_element_t<J, P>> ? 0 : 1));
    }(std::make_index_sequence<I>{});
}

// Number of Lua arguments a form takes (the object counts for member functions).
template <class F>
constexpr int luaArity() {
    using P = typename Callable<F>::Params;
    return luaArgumentsBefore<P, std::tuple_size_v<P>>() + (Callable<F>::member ? 1 : 0);
}

// The argument for parameter I of P: from the Lua stack (`first` is the stack index of the first
// Lua argument of the parameters), or the runtime's engine.
template <class T, bool = isInjected<T>>
struct ArgumentType {
    using type = decltype(lua::check<T>(nullptr, 0));
};
template <class T>
struct ArgumentType<T, true> {
    using type = engine::Engine&;
};
template <class P, std::size_t I>
using ArgumentOf = typename ArgumentType<std::tuple_element_t<I, P>>::type;
template <class P, std::size_t I>
ArgumentOf<P, I> argument(lua_State* L, Runtime& runtime, int first) {
    if constexpr (isInjected<std::tuple_element_t<I, P>>) {
        return runtime.engine();
    } else {
        return lua::check<std::tuple_element_t<I, P>>(L, first + luaArgumentsBefore<P, I>());
    }
}
template <class P, std::size_t I>
bool argumentFits(lua_State* L, int first) {
    if constexpr (isInjected<std::tuple_element_t<I, P>>) {
        return true;
    } else {
        return lua::is<std::tuple_element_t<I, P>>(L, first + luaArgumentsBefore<P, I>());
    }
}

// ---- results ----

template <class T>
concept BoundClass = requires { Convert<T>::boundClass; };

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class R, class Fn>
int pushResult(lua_State* L, Fn&& fn) {
    if constexpr (std::is_void_v<R>) {
        fn();
        return 0;
    } else if constexpr (std::is_lvalue_reference_v<R> && BoundClass<Bare<R>>) {
        auto& object = fn();  // a reference to a bound object: a handle to it, not a copy
        lua::push(L, &object);
        return 1;
    } else if constexpr (IsTuple<Bare<R>>::value) {
        // The elements are pushed left to right, so the first becomes the first Lua result; a
        // tuple of three returns 3.
        auto values = fn();
        std::apply([L](const auto&... v) { (lua::push(L, v), ...); }, values);
        return static_cast<int>(std::tuple_size_v<Bare<R>>);
    } else {
        lua::push(L, fn());
        return 1;
    }
}

// ---- one form ----

template <class F, std::size_t... I>
int invokeForm(lua_State* L, Runtime& runtime, const F& f, std::index_sequence<I...>) {
    using C = Callable<F>;
    using P = typename C::Params;
    using R = typename C::Result;
    if constexpr (C::member) {
        auto& self = lua::check<typename C::Self>(L, 1);
        std::tuple<ArgumentOf<P, I>...> args{argument<P, I>(L, runtime, 2)...};
        return pushResult<R>(L, [&]() -> decltype(auto) {
            return (self.*f)(static_cast<std::tuple_element_t<I, P>>(std::get<I>(args))...);
        });
    } else {
        std::tuple<ArgumentOf<P, I>...> args{argument<P, I>(L, runtime, 1)...};
        (void)args;
        return pushResult<R>(L, [&]() -> decltype(auto) {
            return f(static_cast<std::tuple_element_t<I, P>>(std::get<I>(args))...);
        });
    }
}

template <class F>
int invokeForm(lua_State* L, Runtime& runtime, const F& f) {
    return invokeForm(L, runtime, f, std::make_index_sequence<Callable<F>::paramCount>{});
}

// Whether the Lua arguments fit the form's parameter types (used to choose among forms that take
// the same number of arguments).
template <class F, std::size_t... I>
bool formFits(lua_State* L, std::index_sequence<I...>) {
    using C = Callable<F>;
    using P = typename C::Params;
    if constexpr (C::member) {
        return lua::is<typename C::Self>(L, 1) && (argumentFits<P, I>(L, 2) && ...);
    } else {
        return (argumentFits<P, I>(L, 1) && ...);
    }
}
template <class F>
bool formFits(lua_State* L) {
    return formFits<F>(L, std::make_index_sequence<Callable<F>::paramCount>{});
}

// ---- dispatch among forms ----

enum class CallKind { Method, Static, Constructor };

std::string invalidArgumentsMessage(CallKind kind, const std::string& className, const std::string& name);
std::string argumentCountMessage(int count);
std::string argErrorMessage(const ArgError& error, const std::string& name);

template <class... F>
struct FunctionData {
    std::tuple<F...> forms;
    std::string className;
    std::string name;
    CallKind kind;
    // Must be set before the first call, since the trampoline dereferences it without a test.
    Runtime* runtime = nullptr;

    // `count`: the number of Lua arguments.
    int call(lua_State* L, int count) const {
        if constexpr (sizeof...(F) == 1) {
            if (luaArity<F...>() != count) {
                if (kind == CallKind::Constructor) throw Error(invalidArgumentsMessage(kind, className, name));
                throw Error(argumentCountMessage(count));
            }
            return invokeForm(L, *runtime, std::get<0>(forms));
        } else {
            const int sameCount = ((luaArity<F>() == count ? 1 : 0) + ...);
            int result = -1;
            if (sameCount == 1) {
                // One form takes this many arguments: its own checks give the precise error.
                callFirst(L, count, [](lua_State*) { return true; }, result);
            } else if (sameCount > 1) {
                callFirstFitting(L, count, result);
            }
            if (result < 0) throw Error(invalidArgumentsMessage(kind, className, name));
            return result;
        }
    }

private:
    template <class Accept>
    void callFirst(lua_State* L, int count, Accept accept, int& result) const {
        std::apply(
            [&](const auto&... form) {
                ((result < 0 && luaArity<Bare<decltype(form)>>() == count && accept(L)
                      ? (result = invokeForm(L, *runtime, form), 0)
                      : 0),
                 ...);
            },
            forms);
    }
    void callFirstFitting(lua_State* L, int count, int& result) const {
        std::apply(
            [&](const auto&... form) {
                ((result < 0 && luaArity<Bare<decltype(form)>>() == count && formFits<Bare<decltype(form)>>(L)
                      ? (result = invokeForm(L, *runtime, form), 0)
                      : 0),
                 ...);
            },
            forms);
    }
};

// ---- properties ----

std::string nilIndexMessage(const std::string& property);

template <class T>
struct MemberPointer : std::false_type {};
template <class V, class C>
struct MemberPointer<V C::*> : std::true_type {
    using Value = V;
    using Class = C;
};

// The object a property accessor works on: the live instance at index 1, or "attempt to index
// {name} on a nil value".
template <class C>
C& propertyTarget(lua_State* L, const std::string& name) {
    // A destroyed object, a missing one and one of another class all give nullptr here and so end
    // in the same message.
    void* object = objectAt(L, 1, typeKey<C>());
    if (!object) throw Error(nilIndexMessage(name));
    return *static_cast<C*>(object);
}

// The type a property getter gives and a setter takes.
template <class G, bool = std::is_member_object_pointer_v<G>>
struct GetterValueOf {
    using type = Bare<typename Callable<G>::Result>;
};
template <class G>
struct GetterValueOf<G, true> {
    using type = typename MemberPointer<G>::Value;
};
template <class G>
using GetterValue = typename GetterValueOf<G>::type;
template <class S, bool = std::is_member_object_pointer_v<S>>
struct SetterValueOf {
    using P = typename Callable<S>::Params;
    using type = Bare<std::tuple_element_t<Callable<S>::member ? 0 : 1, P>>;
};
template <class S>
struct SetterValueOf<S, true> {
    using type = typename MemberPointer<S>::Value;
};
template <class S>
using SetterValue = typename SetterValueOf<S>::type;

template <class G>
struct GetterData {
    G getter;
    std::string name;
    Runtime* runtime = nullptr;
    int call(lua_State* L, int /*count*/) const {
        if constexpr (ValueTypeLike<GetterValue<G>>) {
            return pushUnpacked(L, read(L));
        } else if constexpr (std::is_member_object_pointer_v<G>) {
            using C = typename MemberPointer<G>::Class;
            C& self = propertyTarget<C>(L, name);
            lua::push(L, self.*getter);
            return 1;
        } else if constexpr (Callable<G>::member) {
            using C = typename Callable<G>::Self;
            C& self = propertyTarget<C>(L, name);
            return pushResult<typename Callable<G>::Result>(L, [&]() -> decltype(auto) { return (self.*getter)(); });
        } else {
            using C = Bare<std::tuple_element_t<0, typename Callable<G>::Params>>;
            C& self = propertyTarget<C>(L, name);
            return pushResult<typename Callable<G>::Result>(L, [&]() -> decltype(auto) { return getter(self); });
        }
    }

private:
    GetterValue<G> read(lua_State* L) const {
        if constexpr (std::is_member_object_pointer_v<G>) {
            return propertyTarget<typename MemberPointer<G>::Class>(L, name).*getter;
        } else if constexpr (Callable<G>::member) {
            return (propertyTarget<typename Callable<G>::Self>(L, name).*getter)();
        } else {
            return getter(propertyTarget<Bare<std::tuple_element_t<0, typename Callable<G>::Params>>>(L, name));
        }
    }
};

template <class S>
struct SetterData {
    S setter;
    std::string name;
    Runtime* runtime = nullptr;
    int call(lua_State* L, int count) const {
        if constexpr (std::is_member_object_pointer_v<S>) {
            using C = typename MemberPointer<S>::Class;
            C& self = propertyTarget<C>(L, name);
            self.*setter = value<typename MemberPointer<S>::Value>(L, count);
        } else if constexpr (Callable<S>::member) {
            using C = typename Callable<S>::Self;
            C& self = propertyTarget<C>(L, name);
            using V = std::tuple_element_t<0, typename Callable<S>::Params>;
            auto v = value<V>(L, count);
            (self.*setter)(static_cast<V>(v));
        } else {
            using P = typename Callable<S>::Params;
            using C = Bare<std::tuple_element_t<0, P>>;
            using V = std::tuple_element_t<1, P>;
            C& self = propertyTarget<C>(L, name);
            auto v = value<V>(L, count);
            setter(self, static_cast<V>(v));
        }
        return 0;
    }

private:
    template <class V>
    static decltype(auto) value(lua_State* L, int count) {
        if constexpr (ValueTypeLike<V>) {
            return checkUnpacked<Bare<V>>(L, 2, count - 1);
        } else {
            return lua::check<V>(L, 2);
        }
    }
};

template <class G>
struct StaticGetterData {
    G getter;
    std::string name;
    Runtime* runtime = nullptr;
    int call(lua_State* L, int /*count*/) const {
        return pushResult<typename Callable<G>::Result>(L, [&]() -> decltype(auto) {
            if constexpr (Callable<G>::paramCount == 1) {
                return getter(runtime->engine());
            } else {
                return getter();
            }
        });
    }
};

template <class S>
struct StaticSetterData {
    S setter;
    std::string name;
    Runtime* runtime = nullptr;
    int call(lua_State* L, int /*count*/) const {
        using P = typename Callable<S>::Params;
        constexpr bool withEngine = std::tuple_size_v<P> == 2;
        using V = std::tuple_element_t<withEngine ? 1 : 0, P>;
        auto value = lua::check<V>(L, 1);
        if constexpr (withEngine) {
            setter(runtime->engine(), static_cast<V>(value));
        } else {
            setter(static_cast<V>(value));
        }
        return 0;
    }
};

// ---- the trampoline ----

// The Lua message of a C++ failure in the bound function `name`.
std::string failureMessage(const std::exception& error, const std::string& name);

// The lua_CFunction of every bound member: its data (owned by the Runtime) is upvalue 1.
template <class Data>
int trampoline(lua_State* L) {
    const auto* data = static_cast<const Data*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Both lambdas capture only pointers, because guardedEntry rejects callables with a destructor
    // that a Lua error would skip. The data record stays with the Runtime, so its name can still
    // be read when the message is built.
    return guardedEntry(
        L, data->name,
        [L, data](int argCount) {
            // Framework code called from here calls back into Lua on this thread (a coroutine, maybe).
            const Runtime::ActiveThread active(*data->runtime, L);
            return data->call(L, argCount);
        },
        [data](const std::exception& e) { return failureMessage(e, data->name); });
}

} // namespace detail
} // namespace lua
