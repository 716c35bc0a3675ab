#pragma once
#include <string>
#include <typeinfo>

#include "platform/lua/Binder.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/ConvertDelegate.h"
#include "platform/lua/DelegateKind.h"

namespace lua {

class LuaState;

// The delegate table: callback kinds that Lua functions can be turned into.
//
//     lua::DelegateFactory::Register<AssetComplete>(binder, "AssetComplete");   // one line per kind
//
// registers the kind under that name in the binder's current module: `AssetComplete(fn [, self])`
// makes a callback from Lua; callbacks are callable (`cb(asset)`), combine with `+` and lose
// every part calling a function with `-`. Framework parameters of the kind accept a Lua function
// or such a callback.
class DelegateFactory {
public:
    template <class D>
    static void Register(Binder& binder, const std::string& name);

    // Registers every kind of DelegateKinds.h that the state does not know yet, under its full
    // name (System.Action, Engine.Application.LogCallback, Tween.TweenCallback, ...).
    static void Init(LuaState& state);

    // A callback of kind D calling `function` (with `self` first when given). The kind must be
    // registered in the function's state: otherwise "Delegate {name} not register".
    template <class D>
    static D CreateDelegate(const LuaFunction& function, const LuaTable& self = {});
    // Pushes a new callback of the kind registered under `kindName` ("System.Action") calling the
    // function at `functionIndex`; "Delegate {kindName} not register" when there is none.
    static void CreateDelegate(lua_State* L, const std::string& kindName, int functionIndex, int selfIndex = 0);

    // Removes from `callback` every part that calls `function`. Returns how many parts went.
    template <class D>
    static std::size_t RemoveDelegate(D& callback, const LuaFunction& function) {
        return callback.removeTarget(function.slot().get());
    }

    static std::string notRegisteredMessage(const std::string& kindName);
};

// ---- templates ----

namespace detail {

template <class D>
class TypedDelegateKind final : public DelegateKind {
public:
    using DelegateKind::DelegateKind;
    void pushCreated(lua_State* L, int functionIndex, int selfIndex) const override {
        LuaFunction function = lua::check<LuaFunction>(L, functionIndex);
        LuaTable self = selfIndex ? lua::check<LuaTable>(L, selfIndex) : LuaTable{};
        lua::push(L, makeLuaDelegate<D>(std::move(function), std::move(self)));
    }
    bool fits(lua_State* L, int index) const override { return lua::is<D>(L, index); }
};

template <class D, class R, class... A>
auto invokerFor(std::type_identity<R(A...)>) {
    return [](D& callback, A... args) -> R { return callback(std::forward<A>(args)...); };
}

} // namespace detail

template <class D>
void DelegateFactory::Register(Binder& binder, const std::string& name) {
    if (binder.runtime().delegateKind(typeid(D))) return;
    ClassBinder<D> kind(binder, name);
    const std::string fullName = binder.qualified(name);
    binder.runtime().addDelegateKind(typeid(D), std::make_shared<detail::TypedDelegateKind<D>>(fullName, &kind.info()));
    kind.classCall([](LuaFunction function) { return std::make_shared<D>(makeLuaDelegate<D>(std::move(function))); },
                   [](LuaFunction function, LuaTable self) {
                       return std::make_shared<D>(makeLuaDelegate<D>(std::move(function), std::move(self)));
                   })
        .metaFunction("__call", detail::invokerFor<D>(std::type_identity<typename D::Signature>{}))
        .metaFunction("__add", [](const D& a, const D& b) { return std::make_shared<D>(a + b); })
        .metaFunction("__sub", [](const D& a, LuaFunction f) {
            auto rest = std::make_shared<D>(a);
            rest->removeTarget(f.slot().get());
            return rest;
        }, [](const D& a, const D& b) { return std::make_shared<D>(a - b); });
}

template <class D>
D DelegateFactory::CreateDelegate(const LuaFunction& function, const LuaTable& self) {
    lua_State* L = function.state();
    if (!L) throw Error(LuaFunction::ReleasedMessage);
    delegateKindOf(L, typeid(D), typeid(D).name());
    return makeLuaDelegate<D>(function, self);
}

} // namespace lua
