#pragma once
#include <string>

struct lua_State;

namespace lua {

struct ClassInfo;

// One entry of the delegate table: a callback kind as a state knows it. Handles of the kind are
// instances of `klass` (callable, combinable with + and -).
class DelegateKind {
public:
    DelegateKind(std::string name, const ClassInfo* klass) : name_(std::move(name)), klass_(klass) {}
    virtual ~DelegateKind() = default;

    const std::string& name() const { return name_; }
    const ClassInfo* klass() const { return klass_; }
    // Pushes a new callback of this kind that calls the function at `functionIndex` (with the
    // table at `selfIndex` first, when selfIndex is not 0).
    virtual void pushCreated(lua_State* L, int functionIndex, int selfIndex) const = 0;
    // Whether the value at `index` fits this kind: nil, a function or a callback of this kind.
    virtual bool fits(lua_State* L, int index) const = 0;

private:
    std::string name_;
    const ClassInfo* klass_;
};

} // namespace lua
