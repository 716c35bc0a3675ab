#pragma once
// Framework callbacks (engine::Delegate kinds) <-> Lua.
//  check: nil -> an empty callback; a Lua function -> a callback calling it (its reference shared
//  with every other reference to that function); a callback handle of the kind -> a copy.
//  push: an empty callback -> nil; otherwise a handle of the kind, callable from Lua.
//  A kind that was not registered in the state raises "Delegate {0} not register".
#include <lua.hpp>

#include <algorithm>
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
// The parts held by the handle at `index` when it is a handle of `kind`, else nullptr.
const engine::DelegateParts* delegateAt(lua_State* L, int index, const DelegateKind& kind);
// Pushes a handle of `kind` holding these parts.
void pushDelegate(lua_State* L, const DelegateKind& kind, engine::DelegateParts parts);

// ---- callbacks that call Lua ----

// What a callback part made from Lua calls: a function, with a table first when there is one.
struct LuaCallTarget {
    LuaFunction function;
    LuaTable self;
};

// One call of such a part in flight: the function and the table are pushed, the arguments follow.
class LuaPartCall {
public:
    LuaPartCall(const LuaCallTarget& target, int argCount);
    lua_State* L() const { return frame_.L(); }
    void run(int resultCount) { frame_.run(argCount_, resultCount); }

private:
    LuaFunction::Frame frame_;
    int argCount_;
};

// The call of such a part, one per signature (kinds of one signature share it). A part whose
// function's state was discarded is dropped when it gives no result, so that the callback's other
// parts still run; one that must give a result raises engine::CallbackGone.
template <class R, class... Args>
R callLuaPart(void* target, Args... args) {
    if constexpr (std::is_void_v<R>) {
        try {
            LuaPartCall call(*static_cast<const LuaCallTarget*>(target), static_cast<int>(sizeof...(Args)));
            (lua::push(call.L(), args), ...);
            call.run(0);
        } catch (const engine::CallbackGone&) {
            // Raised before anything reached Lua: this part is dropped.
        }
    } else {
        LuaPartCall call(*static_cast<const LuaCallTarget*>(target), static_cast<int>(sizeof...(Args)));
        (lua::push(call.L(), args), ...);
        call.run(1);
        return lua::check<R>(call.L(), -1);
    }
}

// The part caller of Lua functions for callbacks of kind D.
template <class D>
engine::DelegateParts::Invoker luaPartInvoker() {
    return []<class R, class... Args>(std::type_identity<R(Args...)>) {
        return reinterpret_cast<engine::DelegateParts::Invoker>(&callLuaPart<R, Args...>);
    }(std::type_identity<typename D::Signature>{});
}

// Whether every part of `callback` (of kind D) calls a Lua function whose state was discarded: a
// callback that can do nothing any more. A part of C++ code counts as live; so does no part.
template <class D>
bool callsOnlyDiscardedFunctions(const D& callback) {
    const engine::DelegateParts::Invoker lua = luaPartInvoker<D>();
    const auto& parts = callback.parts();
    return !parts.empty() && std::all_of(parts.begin(), parts.end(), [lua](const engine::DelegateParts::Part& p) {
               return p.invoke == lua && static_cast<const LuaCallTarget*>(p.callable.get())->function.orphaned();
           });
}

// One part calling `function` (with `self` first when present) through `invoke`, the part caller of
// the kind. The part's target is the function's shared reference, so removing by function finds it.
engine::DelegateParts makeLuaParts(LuaFunction function, LuaTable self, engine::DelegateParts::Invoker invoke);

// A callback of kind D whose one part calls `function` (with `self` first when present).
template <class D>
D makeLuaDelegate(LuaFunction function, LuaTable self = {}) {
    return D::fromParts(makeLuaParts(std::move(function), std::move(self), luaPartInvoker<D>()));
}

// ---- conversion ----

template <class Sig, class Tag>
struct Convert<engine::Delegate<Sig, Tag>> {
    using D = engine::Delegate<Sig, Tag>;
    static const DelegateKind& kind(lua_State* L) { return delegateKindOf(L, typeid(D), typeid(D).name()); }
    static void push(lua_State* L, const D& callback) {
        if (callback.empty()) {
            lua_pushnil(L);
            return;
        }
        pushDelegate(L, kind(L), callback.partList());
    }
    static D check(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        const DelegateKind& k = kind(L);
        if (lua_isfunction(L, i)) return makeLuaDelegate<D>(lua::check<LuaFunction>(L, i));
        if (const engine::DelegateParts* held = delegateAt(L, i, k)) return D::fromParts(*held);
        throwArgError(L, i, k.name());
    }
    static bool is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i) || lua_isfunction(L, i)) return true;
        const DelegateKind* k = findDelegateKind(L, typeid(D));
        return k && delegateAt(L, i, *k);
    }
};

} // namespace lua
