#pragma once
#include <string>

#include "platform/engine/Delegate.h"
#include "platform/lua/BoundApi.h"

struct lua_State;

namespace lua {

struct ClassInfo;
class Runtime;

// What the Lua side of a callback kind needs from its C++ type. Handles of every kind hold the
// parts of their callback (engine::DelegateParts), so that everything else about kinds is the same
// code for all of them; DelegateFactory::Register makes one such table per kind.
struct DelegateOps {
    // How a part calling a Lua function is called (see makeLuaParts).
    engine::DelegateParts::Invoker luaPartInvoker;
    // Checks the Lua arguments 2.. as the kind's parameters, calls the parts with them and pushes
    // the result; returns the number of results.
    int (*call)(lua_State* L, const engine::DelegateParts& parts);
    // Lua arguments of such a call, the callback included.
    int callArity;
    // The kind's signature for the editor annotations: "fun(a1: number)".
    TypeNamer signature = nullptr;
};

// One entry of the delegate table: a callback kind as a state knows it. Handles of the kind are
// instances of `klass` (callable, combinable with + and -).
class DelegateKind {
public:
    DelegateKind(std::string name, const ClassInfo* klass, const DelegateOps& ops, Runtime* runtime)
        : name_(std::move(name)), klass_(klass), ops_(ops), runtime_(runtime) {}

    const std::string& name() const { return name_; }
    const ClassInfo* klass() const { return klass_; }
    const DelegateOps& ops() const { return ops_; }
    Runtime& runtime() const { return *runtime_; }
    // Pushes a new callback of this kind that calls the function at `functionIndex` (with the
    // table at `selfIndex` first, when selfIndex is not 0).
    void pushCreated(lua_State* L, int functionIndex, int selfIndex) const;
    // Whether the value at `index` fits this kind: nil, a function or a callback of this kind.
    bool fits(lua_State* L, int index) const;
    // The parts of the value at `index` as a callback of this kind: none for nil, one calling the
    // function for a function, a copy for a callback of this kind; anything else is
    // "{name} expected, got ...".
    engine::DelegateParts valueAt(lua_State* L, int index) const;

private:
    std::string name_;
    const ClassInfo* klass_;
    DelegateOps ops_;
    Runtime* runtime_;
};

} // namespace lua
