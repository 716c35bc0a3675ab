/*
 * Gives C++ callback kinds their Lua form: a class per kind whose instances hold a list of parts
 * and can be called, added and subtracted. The same four C functions serve all kinds; registerKind
 * installs them with a pointer to the kind's DelegateKind, which kindEntry reads back on entry.
 * They take operands through that kind's fits and valueAt, which also let nil and plain functions
 * stand in for callbacks, and push results as new handles. A kind has to be registered in a state
 * before CreateDelegate can find it there.
 */
#include "platform/lua/DelegateFactory.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/GuardedEntry.h"
#include "platform/lua/LuaState.h"

namespace lua {

namespace {

// A readable C++ name for a kind that has no Lua name yet.
std::string readableName(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                     std::free);
    // A name that cannot be demangled gives a nonzero status and comes back unchanged. The
    // demangled buffer is malloc'ed, hence std::free as its deleter.
    return status == 0 && demangled ? std::string(demangled.get()) : name;
}

// ---- the Lua side of every kind ----

// Runs the body of one of the kind functions below, whose kind is upvalue 1, the way bound
// functions run: calls back into Lua go to this thread, C++ failures become Lua errors that name
// the function.
template <class Body>
int kindEntry(lua_State* L, const char* functionName, const Body& body) {
    const auto* kind = static_cast<const DelegateKind*>(lua_touserdata(L, lua_upvalueindex(1)));
    return guardedEntry(
        L, functionName,
        [L, kind, &body] {
            const Runtime::ActiveThread active(kind->runtime(), L);
            return body(*kind);
        },
        [functionName](const std::exception& e) { return detail::failureMessage(e, functionName); });
}

// Kind(fn [, self]): a new callback calling fn.
int newCallback(lua_State* L) {
    return kindEntry(L, "New", [L](const DelegateKind& kind) {
        const int count = lua_gettop(L);
        // An explicit nil counts as an argument, so Kind(fn, nil) has count 2 and its nil goes
        // through the table check below.
        if (count != 1 && count != 2) {
            throw Error(detail::invalidArgumentsMessage(detail::CallKind::Constructor, kind.klass()->name, "New"));
        }
        const LuaFunction function = lua::check<LuaFunction>(L, 1);
        const LuaTable self = count == 2 ? lua::check<LuaTable>(L, 2) : LuaTable{};
        pushDelegate(L, kind, makeLuaParts(function, self, kind.ops().luaPartInvoker));
        return 1;
    });
}

// cb(...): calls every part.
int callCallback(lua_State* L) {
    return kindEntry(L, "__call", [L](const DelegateKind& kind) {
        const int count = lua_gettop(L);
        // The arity includes the callback itself and must match exactly: a Comparison_int takes
        // two ints, so cb(a, b) arrives with a count of 3. Trailing arguments cannot be left out.
        if (count != kind.ops().callArity) throw Error(detail::argumentCountMessage(count));
        // A handle's parts are called without copying them first. Other values go through valueAt,
        // which turns a function into one part and throws for what does not fit.
        if (const engine::DelegateParts* held = delegateAt(L, 1, kind)) return kind.ops().call(L, *held);
        return kind.ops().call(L, kind.valueAt(L, 1));
    });
}

// a + b: the parts of a, then those of b.
int addCallbacks(lua_State* L) {
    return kindEntry(L, "__add", [L](const DelegateKind& kind) {
        const int count = lua_gettop(L);
        if (count != 2) throw Error(detail::argumentCountMessage(count));
        // valueAt returns a copy, so appending leaves both operands as they were. Either side may
        // be a plain function, which adds one part, or nil, which adds none.
        engine::DelegateParts sum = kind.valueAt(L, 1);
        sum.append(kind.valueAt(L, 2));
        pushDelegate(L, kind, std::move(sum));
        return 1;
    });
}

// a - f: without the parts calling the function f; a - b: without the parts of b.
int subtractCallbacks(lua_State* L) {
    return kindEntry(L, "__sub", [L](const DelegateKind& kind) {
        if (lua_gettop(L) == 2 && kind.fits(L, 1)) {
            // Tested before fits, which accepts functions too: a bare function is removed by its
            // slot, without building a part for it.
            if (Convert<LuaFunction>::is(L, 2)) {
                engine::DelegateParts rest = kind.valueAt(L, 1);
                rest.removeTarget(lua::check<LuaFunction>(L, 2).slot().get());
                pushDelegate(L, kind, std::move(rest));
                return 1;
            }
            if (kind.fits(L, 2)) {
                engine::DelegateParts rest = kind.valueAt(L, 1);
                rest.removeTargetsOf(kind.valueAt(L, 2));
                pushDelegate(L, kind, std::move(rest));
                return 1;
            }
        }
        // Reached with a wrong argument count as well as with an operand of another type.
        throw Error(detail::invalidArgumentsMessage(detail::CallKind::Static, kind.klass()->name, "__sub"));
    });
}

} // namespace

// ---- kinds ----

void DelegateKind::pushCreated(lua_State* L, int functionIndex, int selfIndex) const {
    // Index 0 is no valid Lua stack position, so it can stand for "no self"; the parts then get an
    // empty table reference.
    LuaFunction function = lua::check<LuaFunction>(L, functionIndex);
    LuaTable self = selfIndex ? lua::check<LuaTable>(L, selfIndex) : LuaTable{};
    pushDelegate(L, *this, makeLuaParts(std::move(function), std::move(self), ops_.luaPartInvoker));
}

// Has to accept the same values as valueAt, because subtractCallbacks relies on it to keep valueAt
// from throwing. A missing argument counts as nil.
bool DelegateKind::fits(lua_State* L, int index) const {
    return lua_isnoneornil(L, index) || lua_isfunction(L, index) || delegateAt(L, index, *this);
}

engine::DelegateParts DelegateKind::valueAt(lua_State* L, int index) const {
    if (lua_isnoneornil(L, index)) return {};
    if (lua_isfunction(L, index))
        return makeLuaParts(lua::check<LuaFunction>(L, index), LuaTable{}, ops_.luaPartInvoker);
    if (const engine::DelegateParts* held = delegateAt(L, index, *this)) return *held;
    throwArgError(L, index, name_);
}

void DelegateFactory::registerKind(Binder& binder, const std::string& name, std::type_index type,
                                   const DelegateOps& ops) {
    Runtime& runtime = binder.runtime();
    // The first registration of a C++ type wins: a later one, even under another name, leaves the
    // state as it is.
    if (runtime.delegateKind(type)) return;
    // Handles show the class name as their text form (no text function of their own).
    const ClassInfo& klass = binder.registerClass(name, &ops, nullptr, nullptr, nullptr, nullptr);
    auto kind = std::make_shared<DelegateKind>(binder.qualified(name), &klass, ops, &runtime);
    // Taken before the move below gives the shared pointer away. The Lua functions hold only this
    // raw pointer, so the kind must live as long as they can be called.
    DelegateKind* data = kind.get();
    runtime.addDelegateKind(type, std::move(kind));
    // Calling the class makes a callback, while __call below runs an existing one.
    binder.setClassCall(klass, &newCallback, data);
    binder.setMember(klass, Binder::Slot::Class, "__call", &callCallback, data);
    binder.setMember(klass, Binder::Slot::Class, "__add", &addCallbacks, data);
    binder.setMember(klass, Binder::Slot::Class, "__sub", &subtractCallbacks, data);
}

std::string DelegateFactory::notRegisteredMessage(const std::string& kindName) {
    return "Delegate " + readableName(kindName) + " not register";
}

void DelegateFactory::CreateDelegate(lua_State* L, const std::string& kindName, int functionIndex, int selfIndex) {
    // Looked up by the full registered name, module included, such as System.Action.
    const DelegateKind* kind = Runtime::of(L).delegateKind(kindName);
    if (!kind) throw Error(notRegisteredMessage(kindName));
    kind->pushCreated(L, functionIndex, selfIndex);
}

void DelegateFactory::Init(LuaState& state) {
    Binder binder(state);
    // ---- System ----
    RegisterAt<kinds::Action>(binder, "System", "Action");
    RegisterAt<kinds::Predicate_int>(binder, "System", "Predicate_int");
    RegisterAt<kinds::Action_int>(binder, "System", "Action_int");
    RegisterAt<kinds::Comparison_int>(binder, "System", "Comparison_int");
    RegisterAt<kinds::Func_int_int>(binder, "System", "Func_int_int");
    RegisterAt<kinds::Func_bool>(binder, "System", "Func_bool");
    RegisterAt<kinds::Action_PendingOperation>(binder, "System", "Action_PendingOperation");
    // ---- the engine, nested under the owner types ----
    const std::string engineModule = EngineBindings::ModuleName;
    RegisterAt<kinds::CameraCallback>(binder, engineModule + ".Camera", "CameraCallback");
    RegisterAt<kinds::AdvertisingIdHandler>(binder, engineModule + ".Application", "AdvertisingIdHandler");
    // Has the same void() signature as Action, but its own tag makes it a separate C++ type, so
    // registerKind does not take it for one already known.
    RegisterAt<kinds::LowMemoryCallback>(binder, engineModule + ".Application", "LowMemoryCallback");
    RegisterAt<kinds::LogCallback>(binder, engineModule + ".Application", "LogCallback");
}

} // namespace lua
