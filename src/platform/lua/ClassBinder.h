#pragma once
#include <string>
#include <type_traits>

#include "platform/lua/Binder.h"
#include "platform/lua/BoundTypes.h"
#include "platform/lua/Convert.h"
#include "platform/lua/Handle.h"

namespace lua {

template <class B>
struct Base {};
// Names the bound base class of a ClassBinder: lua::base<engine::ScriptComponent>().
template <class B>
constexpr Base<B> base() {
    return {};
}

// Binds one C++ class into the binder's current module, one line per member:
//
//     lua::ClassBinder<HttpUtil>(binder, "HttpUtil", lua::base<engine::ScriptComponent>())
//         .function("sendGet", &HttpUtil::sendGet)
//         .staticFunction("SendPost", &HttpUtil::SendPost)
//         .staticProperty("Instance", &HttpUtil::GetInstance, &HttpUtil::SetInstance);
//
// Forms: member function pointers (the object is Lua argument 1), or free functions / lambdas
// (for `function`, take the object as a first parameter `T&`). Several forms are told apart by
// argument count, then by argument types; "invalid arguments to method: T.name" when none fits,
// "no overload for method takes 'N' arguments" for a single form given the wrong count.
// Properties: a data member pointer (read-write), or a getter and optional setter (member
// functions, or lambdas taking `T&`). The base class must be bound first. Engine object classes
// get "__eq" and their text form; plain classes get "New" through constructor().
template <class T>
class ClassBinder {
public:
    ClassBinder(Binder& binder, const std::string& name)
        : binder_(binder), info_(&registerSelf(name, nullptr, nullptr)) {}
    template <class B>
    ClassBinder(Binder& binder, const std::string& name, Base<B>)
        : binder_(binder), info_(&registerSelf(name, baseInfo<B>(binder), &upcast<B>)) {
        static_assert(std::is_base_of_v<B, T>, "the base must be a base class of T");
    }
    // Adds members to the class T bound already (by a lower layer): the UI toolkit adds its
    // shortcuts to the tween library's entry class this way.
    static ClassBinder reopen(Binder& binder) {
        const ClassInfo* bound = binder.runtime().classOf(typeKey<T>());
        if (!bound) throw Error("a class must be bound before members are added to it");
        return ClassBinder(binder, bound);
    }

    template <class... F>
    ClassBinder& function(const std::string& name, F... forms) {
        note(name, BoundMember::Kind::Method, detail::describeForms<F...>(true));
        return member(Binder::Slot::Class, name,
                      binder_.makeFunction(detail::CallKind::Method, info_->name, name, std::move(forms)...));
    }
    template <class... F>
    ClassBinder& staticFunction(const std::string& name, F... forms) {
        note(name, BoundMember::Kind::Static, detail::describeForms<F...>(false));
        return member(Binder::Slot::Class, name,
                      binder_.makeFunction(detail::CallKind::Static, info_->name, name, std::move(forms)...));
    }
    // "New": each form returns the new object (std::shared_ptr<T>, or T by value). lua::ctor<A...>()
    // makes a form from a constructor of T.
    template <class... F>
    ClassBinder& constructor(F... forms) {
        static_assert(!IsEngineObject<T>, "engine objects are made by the engine, not by New");
        note("New", BoundMember::Kind::Constructor, detail::describeForms<F...>(false));
        return member(Binder::Slot::Class, "New",
                      binder_.makeFunction(detail::CallKind::Constructor, info_->name, "New", std::move(forms)...));
    }
    // Instance metamethods ("__add", "__call", ...), dispatched like static functions.
    template <class... F>
    ClassBinder& metaFunction(const std::string& name, F... forms) {
        note(name, BoundMember::Kind::Meta, detail::describeForms<F...>(false));
        return member(Binder::Slot::Class, name,
                      binder_.makeFunction(detail::CallKind::Static, info_->name, name, std::move(forms)...));
    }
    // Calling the class table itself: `Kind(fn, self)`.
    template <class... F>
    ClassBinder& classCall(F... forms) {
        note("__call", BoundMember::Kind::ClassCall, detail::describeForms<F...>(false));
        auto bound = binder_.makeFunction(detail::CallKind::Constructor, info_->name, "New", std::move(forms)...);
        binder_.setClassCall(*info_, bound.function, bound.data);
        return *this;
    }

    template <class G>
    ClassBinder& property(const std::string& name, G getter) {
        noteProperty(name, BoundMember::Kind::Property, detail::propertyType<G>(), std::is_member_object_pointer_v<G>);
        getterOnly(name, getter);
        if constexpr (std::is_member_object_pointer_v<G>) {
            setterOnly(name, getter);
        }
        return *this;
    }
    template <class G, class S>
    ClassBinder& property(const std::string& name, G getter, S setter) {
        noteProperty(name, BoundMember::Kind::Property, detail::propertyType<G>(), true);
        getterOnly(name, getter);
        setterOnly(name, setter);
        return *this;
    }
    template <class G>
    ClassBinder& staticProperty(const std::string& name, G getter) {
        noteProperty(name, BoundMember::Kind::StaticProperty, detail::propertyType<G>(), false);
        return member(Binder::Slot::StaticGetters, name, binder_.keep(detail::StaticGetterData<G>{getter, name}));
    }
    template <class G, class S>
    ClassBinder& staticProperty(const std::string& name, G getter, S setter) {
        staticProperty(name, getter);
        binder_.runtime().markWritable(*info_, name);
        return member(Binder::Slot::StaticSetters, name, binder_.keep(detail::StaticSetterData<S>{setter, name}));
    }
    // A constant (read-only static property).
    template <class V>
    ClassBinder& constant(const std::string& name, V value) {
        return staticProperty(name, [value] { return value; });
    }
    // Numeric keys (obj[i]): getter(T&, int) and setter(T&, int, V).
    template <class G, class S>
    ClassBinder& indexer(G getter, S setter) {
        auto get = binder_.makeFunction(detail::CallKind::Method, info_->name, "get_Item", std::move(getter));
        auto set = binder_.makeFunction(detail::CallKind::Method, info_->name, "set_Item", std::move(setter));
        binder_.setIndexer(*info_, get.function, get.data, set.function, set.data);
        return *this;
    }

    const ClassInfo& info() const { return *info_; }

private:
    ClassBinder(Binder& binder, const ClassInfo* bound) : binder_(binder), info_(bound) {}

    template <class G>
    void getterOnly(const std::string& name, G getter) {
        const Binder::Bound bound = binder_.keep(detail::GetterData<G>{getter, name});
        if constexpr (ValueTypeLike<detail::GetterValue<G>>) {
            binder_.setValueMember(*info_, Binder::Slot::Getters, name, bound, ValueType<detail::GetterValue<G>>::info);
        } else {
            member(Binder::Slot::Getters, name, bound);
        }
    }
    template <class S>
    void setterOnly(const std::string& name, S setter) {
        const Binder::Bound bound = binder_.keep(detail::SetterData<S>{setter, name});
        if constexpr (ValueTypeLike<detail::SetterValue<S>>) {
            binder_.setValueMember(*info_, Binder::Slot::Setters, name, bound, ValueType<detail::SetterValue<S>>::info);
        } else {
            member(Binder::Slot::Setters, name, bound);
        }
    }
    // What the member takes and gives, for the editor annotations: worked out here, once.
    void note(const std::string& name, BoundMember::Kind kind, std::vector<BoundForm> forms) {
        binder_.runtime().noteMember(*info_, BoundMember{name, kind, std::move(forms), nullptr, false});
    }
    void noteProperty(const std::string& name, BoundMember::Kind kind, TypeNamer type, bool writable) {
        binder_.runtime().noteMember(*info_, BoundMember{name, kind, {}, type, writable});
    }
    ClassBinder& member(Binder::Slot slot, const std::string& name, Binder::Bound bound) {
        binder_.setMember(*info_, slot, name, bound.function, bound.data);
        return *this;
    }

    template <class B>
    static const ClassInfo* baseInfo(Binder& binder) {
        const ClassInfo* info = binder.runtime().classOf(typeKey<B>());
        if (!info) throw Error("the base class of a bound class must be bound first");
        return info;
    }
    template <class B>
    static void* upcast(void* object) {
        return static_cast<B*>(static_cast<T*>(object));
    }
    static void* fromObject(engine::Object* object) {
        if constexpr (IsEngineObject<T>) {
            return dynamic_cast<T*>(object);
        } else {
            return nullptr;
        }
    }
    static std::string textOf(const Handle& handle) {
        T* object = static_cast<T*>(handle.object());
        if constexpr (IsEngineObject<T>) {
            return static_cast<engine::Object*>(object)->toString();
        } else if constexpr (requires(const T& t) { { t.toString() } -> std::convertible_to<std::string>; }) {
            return object->toString();
        } else {
            return handle.klass().name;
        }
    }
    static bool doneOf(void* object) {
        if constexpr (requires(const T& t) { { t.isDone() } -> std::convertible_to<bool>; }) {
            return static_cast<const T*>(object)->isDone();
        } else {
            return true;
        }
    }
    ClassInfo& registerSelf(const std::string& name, const ClassInfo* base, void* (*toBase)(void*)) {
        ClassInfo& info =
            binder_.registerClass(name, typeKey<T>(), base, toBase, IsEngineObject<T> ? &fromObject : nullptr, &textOf);
        if constexpr (requires(const T& t) { { t.isDone() } -> std::convertible_to<bool>; }) info.isDone = &doneOf;
        return info;
    }

    Binder& binder_;
    const ClassInfo* info_;
};

// A "New" form from a constructor of T: lua::ctor<std::string, int>().
template <class T, class... A>
auto ctor() {
    return [](A... args) { return std::make_shared<T>(std::forward<A>(args)...); };
}

} // namespace lua
