#pragma once
// The types that bound members take and give, in the words Lua language servers read ("number",
// "string?", "Engine.GameObject", "fun(a1: number): boolean"). The runtime works them out once,
// from the C++ types of each member as it is bound, so that the editor annotations of the bound
// API (ApiAnnotations) say what scripts really get; no binding line names a type.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <typeindex>
#include <typeinfo>

#include "platform/engine/Delegate.h"
#include "platform/engine/Task.h"
#include "platform/lua/BoundApi.h"
#include "platform/lua/ByteArray.h"
#include "platform/lua/ClassInfo.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertNamed.h"
#include "platform/lua/Invoke.h"

namespace lua {

// The name of one C++ type as scripts see it.
template <class T, class Enable = void>
struct TypeName {
    static std::string of(TypeContext& c);
};

template <class T>
std::string typeNameOf(TypeContext& c) {
    return TypeName<Bare<T>>::of(c);
}

// A value that may be nil: "Engine.GameObject?" ("any" stays itself).
std::string orNil(const std::string& name);
// The bound name of the class with key `key` ("Engine.GameObject"), or "any" when it is not bound.
std::string boundClassName(TypeContext& c, const void* key);
// The name and signature of the callback kind of `type`, as "Kind|fun(...)".
std::string callbackName(TypeContext& c, std::type_index type, const std::string& signature);
// An alias of `kind`'s names ("key" -> "KeyName"): the words `words` gives, or any string.
std::string namesAlias(TypeContext& c, const std::string& kind, const std::vector<std::string>& words);

// Any class: a bound one (by pointer, reference, handle or value).
template <class T, class Enable>
std::string TypeName<T, Enable>::of(TypeContext& c) {
    if constexpr (std::is_class_v<T>) {
        return boundClassName(c, typeKey<T>());
    } else {
        return "any";
    }
}

template <>
struct TypeName<void> {
    static std::string of(TypeContext&) { return "nil"; }
};
template <>
struct TypeName<bool> {
    static std::string of(TypeContext&) { return "boolean"; }
};
template <class T>
struct TypeName<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string of(TypeContext&) { return std::is_integral_v<T> ? "integer" : "number"; }
};
template <class T>
struct TypeName<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string of(TypeContext&) { return "integer"; }
};
template <class T>
requires(std::is_same_v<T, std::string> || std::is_same_v<T, NulFreeString> || std::is_same_v<T, std::string_view> ||
         std::is_same_v<T, const char*> || std::is_same_v<T, char*> || std::is_same_v<T, RawBytes>) struct TypeName<T> {
    static std::string of(TypeContext&) { return "string"; }
};
template <std::size_t N>
struct TypeName<char[N]> {
    static std::string of(TypeContext&) { return "string"; }
};
template <>
struct TypeName<std::nullptr_t> {
    static std::string of(TypeContext&) { return "nil"; }
};
template <>
struct TypeName<AnyValue> {
    static std::string of(TypeContext&) { return "any"; }
};
template <>
struct TypeName<LuaFunction> {
    static std::string of(TypeContext&) { return "function"; }
};
template <>
struct TypeName<LuaTable> {
    static std::string of(TypeContext&) { return "table"; }
};
template <>
struct TypeName<std::vector<std::uint8_t>> {
    // Pushed as a byte array; a Lua string is taken where bytes are wanted.
    static std::string of(TypeContext& c) { return boundClassName(c, typeKey<ByteArray>()) + "|string"; }
};
template <class T>
struct TypeName<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static std::string of(TypeContext& c) {
        const std::string element = typeNameOf<T>(c);
        return (element.find('|') != std::string::npos ? "(" + element + ")" : element) + "[]";
    }
};
template <class T>
struct TypeName<std::optional<T>> {
    static std::string of(TypeContext& c) {
        const std::string inner = typeNameOf<T>(c);
        return inner.find('|') != std::string::npos ? inner + "|nil" : orNil(inner);
    }
};
template <class T>
struct TypeName<T*, std::enable_if_t<std::is_class_v<T>>> {
    static std::string of(TypeContext& c) { return orNil(typeNameOf<T>(c)); }
};
template <class T>
struct TypeName<std::shared_ptr<T>> {
    static std::string of(TypeContext& c) { return orNil(typeNameOf<T>(c)); }
};
template <class T>
struct TypeName<Kept<T>> {
    static std::string of(TypeContext& c) { return orNil(typeNameOf<T>(c)); }
};
template <class T>
struct TypeName<engine::Ref<T>> {
    static std::string of(TypeContext& c) { return orNil(typeNameOf<T>(c)); }
};
template <class T>
struct TypeName<T, std::void_t<decltype(ValueType<T>::name)>> {
    static std::string of(TypeContext& c) {
        c.values[ValueType<T>::name] =
            std::vector<std::string>(std::begin(ValueType<T>::fields), std::end(ValueType<T>::fields));
        return ValueType<T>::name;
    }
};
template <>
struct TypeName<engine::Task> {
    static std::string of(TypeContext&) { return "Engine.Task"; }
};
template <class... T>
struct TypeName<std::tuple<T...>> {
    static std::string of(TypeContext& c) {
        std::string joined;
        ((joined += (joined.empty() ? "" : ", ") + typeNameOf<T>(c)), ...);
        return joined;
    }
};

template <class Names>
inline constexpr bool ListsNames = requires { Names::allNames(); };

template <class Names>
struct TypeName<Named<Names>> {
    static std::string of(TypeContext& c) {
        if constexpr (ListsNames<Names>) {
            return namesAlias(c, Names::kind, Names::allNames());
        } else {
            return namesAlias(c, Names::kind, {});
        }
    }
};

namespace detail {

// "fun(a1: number, a2: string): boolean" for a callback of this signature.
template <class R, class... A>
std::string signatureName(TypeContext& c, std::type_identity<R(A...)>) {
    std::string text = "fun(";
    int n = 0;
    ((text += (n ? ", " : "") + std::string("a") + std::to_string(n + 1) + ": " + typeNameOf<A>(c), ++n), ...);
    text += ")";
    if constexpr (!std::is_void_v<R>) text += ": " + typeNameOf<R>(c);
    return text;
}

} // namespace detail

template <class Sig, class Tag>
struct TypeName<engine::Delegate<Sig, Tag>> {
    static std::string of(TypeContext& c) {
        using D = engine::Delegate<Sig, Tag>;
        return callbackName(c, typeid(D), detail::signatureName(c, std::type_identity<Sig>{}));
    }
};

// ---- the forms of bound members ----

namespace detail {

template <class T>
void addResults(std::vector<TypeNamer>& out) {
    using R = Bare<T>;
    if constexpr (std::is_void_v<T>) {
        return;
    } else if constexpr (IsTuple<R>::value) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (out.push_back(&typeNameOf<std::tuple_element_t<I, R>>), ...);
        }(std::make_index_sequence<std::tuple_size_v<R>>{});
    } else {
        out.push_back(&typeNameOf<T>);
    }
}

// The form of a callable as scripts call it: `skipFirst` leaves out a free function's first
// parameter, the object a method form takes as `T&`.
template <class F>
BoundForm describeForm(bool skipFirst) {
    using C = Callable<F>;
    using P = typename C::Params;
    BoundForm form;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto add = [&](auto index, TypeNamer namer, bool injected) {
            if (injected || (skipFirst && !C::member && index == 0)) return;
            form.params.push_back(namer);
        };
        (add(I, &typeNameOf<std::tuple_element_t<I, P>>, isInjected<std::tuple_element_t<I, P>>), ...);
        (void)add;
    }(std::make_index_sequence<C::paramCount>{});
    addResults<typename C::Result>(form.results);
    return form;
}

template <class... F>
std::vector<BoundForm> describeForms(bool skipFirst) {
    return {describeForm<F>(skipFirst)...};
}

// The type a property getter gives (a data member's type, or the getter's result).
template <class G>
TypeNamer propertyType() {
    if constexpr (std::is_member_object_pointer_v<G>) {
        return &typeNameOf<typename MemberPointer<G>::Value>;
    } else {
        return &typeNameOf<typename Callable<G>::Result>;
    }
}

} // namespace detail

} // namespace lua
