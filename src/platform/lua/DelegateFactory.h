#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "platform/lua/Binder.h"
#include "platform/lua/BoundTypes.h"
#include "platform/lua/Convert.h"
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
    // Register inside the modules of the dotted `path` below the binder's current module
    // ("Application" puts the kind at Engine.Application.<name> while "Engine" is open).
    template <class D>
    static void RegisterAt(Binder& binder, const std::string& path, const std::string& name);

    // Registers every kind of DelegateKinds.h that the state does not know yet, under its full
    // name (System.Action, Engine.Application.LogCallback, ...). The layers above register theirs
    // with their bindings.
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

private:
    // The part of Register that is the same for every kind: the class, its call, + and -. The
    // class is found by the address of `ops` (one per kind), not as the class D: handles of kinds
    // hold part lists, so a parameter D* or D& must never accept them.
    static void registerKind(Binder& binder, const std::string& name, std::type_index type, const DelegateOps& ops);
};

// ---- templates ----

namespace detail {

// Lua arguments of a call of a callback with this signature: the callback, then its parameters.
template <class R, class... A>
constexpr int luaArityOf(std::type_identity<R(A...)>) {
    return static_cast<int>(sizeof...(A)) + 1;
}

// The calls of callbacks of kind D from Lua.
template <class D>
struct DelegateCall {
    template <class R, class... A, std::size_t... I>
    static int callWith(lua_State* L, const engine::DelegateParts& parts, std::type_identity<R(A...)>,
                        std::index_sequence<I...>) {
        std::tuple<decltype(lua::check<A>(L, 0))...> args{lua::check<A>(L, static_cast<int>(I) + 2)...};
        (void)args;
        return pushResult<R>(L, [&]() -> decltype(auto) { return D::callParts(parts, std::get<I>(args)...); });
    }
    static int call(lua_State* L, const engine::DelegateParts& parts) {
        return callWith(L, parts, std::type_identity<typename D::Signature>{},
                        std::make_index_sequence<luaArityOf(std::type_identity<typename D::Signature>{}) - 1>{});
    }
};

template <class D>
std::string signatureOf(TypeContext& c) {
    return signatureName(c, std::type_identity<typename D::Signature>{});
}

template <class D>
const DelegateOps& delegateOps() {
    static const DelegateOps ops{luaPartInvoker<D>(), &DelegateCall<D>::call,
                                 luaArityOf(std::type_identity<typename D::Signature>{}), &signatureOf<D>};
    return ops;
}

} // namespace detail

template <class D>
void DelegateFactory::Register(Binder& binder, const std::string& name) {
    registerKind(binder, name, typeid(D), detail::delegateOps<D>());
}

template <class D>
void DelegateFactory::RegisterAt(Binder& binder, const std::string& path, const std::string& name) {
    const Binder::ModulePath open(binder, path);
    Register<D>(binder, name);
}

template <class D>
D DelegateFactory::CreateDelegate(const LuaFunction& function, const LuaTable& self) {
    lua_State* L = function.state();
    if (!L) throw Error(LuaFunction::ReleasedMessage);
    delegateKindOf(L, typeid(D), typeid(D).name());
    return makeLuaDelegate<D>(function, self);
}

} // namespace lua
