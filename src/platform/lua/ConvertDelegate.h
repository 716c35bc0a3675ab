#pragma once
// Framework callbacks (engine::Delegate kinds) <-> Lua.
//  check: nil -> an empty callback; a Lua function -> a callback calling it (its reference shared
//  with every other reference to that function); a callback handle of the kind -> a copy.
//  push: an empty callback -> nil; otherwise a handle of the kind, callable from Lua.
//  A kind that was not registered in the state raises "Delegate {0} not register".
#include <lua.hpp>

#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/engine/Delegate.h"
#include "platform/lua/DelegateKind.h"
#include "platform/lua/ConvertFwd.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaTable.h"

namespace lua {

class DelegateKind;

// The registered kind of this C++ callback type in the state of `L`; throws
// lua::Error("Delegate {name} not register") when there is none.
const DelegateKind& delegateKindOf(lua_State* L, std::type_index type, const char* cppName);
const DelegateKind* findDelegateKind(lua_State* L, std::type_index type);
// The copy of the callback held by the handle at `index` when it is a handle of `kind`, else nullptr.
const void* delegateAt(lua_State* L, int index, const DelegateKind& kind);
// Pushes a handle of `kind` owning `callback`.
void pushDelegate(lua_State* L, const DelegateKind& kind, std::shared_ptr<void> callback);

// A callback of kind D whose one part calls `function` (with `self` first when present). The part's
// target is the function's shared reference, so RemoveDelegate(d, function) finds it.
template <class D>
D makeLuaDelegate(LuaFunction function, LuaTable self = {}) {
    return [&]<class R, class... Args>(std::type_identity<R(Args...)>) {
        auto target = std::shared_ptr<const void>(function.slot());
        return D(
            [function = std::move(function), self = std::move(self)](Args... args) -> R {
                if constexpr (std::is_void_v<R>) {
                    if (self.valid()) {
                        function.call(self, args...);
                    } else {
                        function.call(args...);
                    }
                } else {
                    if (self.valid()) return function.template invoke<R>(self, args...);
                    return function.template invoke<R>(args...);
                }
            },
            std::move(target));
    }(std::type_identity<typename D::Signature>{});
}

template <class Sig, class Tag>
struct Convert<engine::Delegate<Sig, Tag>> {
    using D = engine::Delegate<Sig, Tag>;
    static const DelegateKind& kind(lua_State* L) { return delegateKindOf(L, typeid(D), typeid(D).name()); }
    static void push(lua_State* L, const D& callback) {
        if (callback.empty()) {
            lua_pushnil(L);
            return;
        }
        pushDelegate(L, kind(L), std::make_shared<D>(callback));
    }
    static D check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        const DelegateKind& k = kind(L);
        if (lua_isfunction(L, i)) return makeLuaDelegate<D>(lua::check<LuaFunction>(L, i));
        if (const void* held = delegateAt(L, i, k)) return *static_cast<const D*>(held);
        throwArgError(L, i, k.name());
    }
    static bool is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i) || lua_isfunction(L, i)) return true;
        const DelegateKind* k = findDelegateKind(L, typeid(D));
        return k && delegateAt(L, i, *k);
    }
};

} // namespace lua
