/*
 * Builds the Lua tables behind modules, bound functions and classes with raw Lua stack operations.
 * The table on top of the stack is the current module: the constructor pushes the global table,
 * each beginModule pushes one more and endModule pops it, so every step must leave the stack as it
 * found it. Class registration stores the class's tables as registry references in a ClassInfo,
 * and the member setters fetch them back from there. Lazily bound classes record their open
 * modules, then replay them on a fresh Binder when require runs their loader.
 */
#include "platform/lua/Binder.h"

#include <lua.hpp>

#include <exception>

#include "platform/lua/GuardedEntry.h"
#include "platform/lua/Handle.h"
#include "platform/lua/LuaError.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/StackGuard.h"

namespace lua {

Binder::Binder(LuaState& state) : Binder(state.L()) {}

// baseTop_ is read before the global table is pushed, so restoring it in the destructor removes
// that table as well.
Binder::Binder(lua_State* L) : L_(L), runtime_(&Runtime::of(L)), baseTop_(lua_gettop(L)) {
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
}

Binder::~Binder() {
    // The check is skipped while StackGuard reports unwinding, since an error can leave extra
    // values behind. The settop below then drops everything above baseTop_, including modules
    // still open.
    if (StackChecks && !StackGuard::unwinding()) checkBalanced("a binder's registrations");
    lua_settop(L_, baseTop_);
}

void Binder::checkBalanced(std::string_view what) const {
    if constexpr (StackChecks) {
        // One slot for the global table plus one per open module: with baseTop_ 2 and Engine.UI
        // open, the top must be 2 + 1 + 2 = 5.
        const int expected = baseTop_ + 1 + static_cast<int>(modules_.size());
        if (lua_gettop(L_) != expected) stackSlip(what, lua_gettop(L_), expected);
    }
}

// ---- modules ----

void Binder::beginModule(const std::string& name) {
    lua_pushlstring(L_, name.data(), name.size());
    lua_rawget(L_, -2);
    // Anything but a table under this name, nil included, is replaced by a new table. Either way
    // exactly one table stays on the stack as the current module.
    if (!lua_istable(L_, -1)) {
        lua_pop(L_, 1);
        lua_newtable(L_);
        lua_pushlstring(L_, name.data(), name.size());
        lua_pushvalue(L_, -2);
        // The stack holds parent, new table, name, copy, so the parent is at -4; the set consumes
        // name and copy and leaves the new table on top.
        lua_rawset(L_, -4);
    }
    modules_.push_back(name);
}

void Binder::endModule() {
    if (modules_.empty()) throw Error("endModule without beginModule");
    // Runs while the module still counts in modules_ and its table is still on the stack; popping
    // only one of them first would upset the expected height.
    checkBalanced(modules_.back());
    modules_.pop_back();
    lua_pop(L_, 1);
}

Binder::ModulePath::ModulePath(Binder& binder, const std::string& path) : binder_(binder) {
    std::size_t start = 0;
    // "Engine.UI" opens Engine (dot at 6), continues at 7, finds no further dot and opens UI as
    // the last part. An empty path opens nothing, and depth_ stays 0.
    while (start < path.size()) {
        const std::size_t dot = path.find('.', start);
        binder_.beginModule(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        ++depth_;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
}

Binder::ModulePath::~ModulePath() {
    for (int i = 0; i < depth_; ++i) binder_.endModule();
}

std::string Binder::modulePath() const {
    std::string path;
    for (const std::string& m : modules_) path += (path.empty() ? "" : ".") + m;
    return path;
}

std::string Binder::qualified(const std::string& name) const {
    const std::string path = modulePath();
    return path.empty() ? name : path + "." + name;
}

void Binder::setFunction(int tableIndex, const std::string& name, Bound bound) {
    // Turns the relative index into an absolute one before the pushes shift it: with 5 values on
    // the stack, -1 becomes 5 + (-1) + 1 = 5.
    const int table = lua_gettop(L_) + tableIndex + 1;
    lua_pushlstring(L_, name.data(), name.size());
    pushClosure(bound.function, bound.data);
    lua_rawset(L_, table);
}

void Binder::pushClosure(lua_CFunction entry, void* data) {
    // Light userdata gives Lua no ownership, so `data` must outlive the closure; makeFunction and
    // keep hand it to the runtime for that.
    lua_pushlightuserdata(L_, data);
    lua_pushcclosure(L_, entry, 1);
}

void Binder::pushCore(const char* field) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, runtime_->coreRef);
    lua_getfield(L_, -1, field);
    // Removes the core table from beneath the field, so callers find only the function and can
    // push its arguments straight after it.
    lua_remove(L_, -2);
}

// ---- classes ----

ClassInfo& Binder::registerClass(const std::string& name, const void* key, const ClassInfo* base,
                                 void* (*toBase)(void*), void* (*fromObject)(engine::Object*),
                                 std::string (*toString)(const Handle&)) {
    // Checked before anything is pushed, so a duplicate type key throws with the stack untouched.
    if (runtime_->classOf(key)) throw Error("class " + name + " is bound twice");
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->fullName = qualified(name);
    info->typeKey = key;
    info->base = base;
    info->toBase = toBase;
    info->fromObject = fromObject;
    info->toString = toString;
    info->engineObject = fromObject != nullptr;
    // A class without a base has depth 0, its direct subclass 1, and so on. The base must already
    // be registered, because its ClassInfo and table reference are used here.
    info->depth = base ? base->depth + 1 : 0;

    // The class table: reuse a module table of that name (a class that is also a module).
    lua_pushlstring(L_, name.data(), name.size());
    lua_rawget(L_, -2);
    if (!lua_istable(L_, -1)) {
        lua_pop(L_, 1);
        lua_newtable(L_);
    }
    // An absolute index stays valid through the pushes below; the module's table is directly
    // beneath, at cls - 1.
    const int cls = lua_gettop(L_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, runtime_->gcRef);
    lua_setfield(L_, cls, "__gc");
    lua_rawgeti(L_, LUA_REGISTRYINDEX, runtime_->tostringRef);
    lua_setfield(L_, cls, "__tostring");
    if (info->engineObject) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, runtime_->eqRef);
        lua_setfield(L_, cls, "__eq");
    }
    // The class machinery wires index functions and member tables (newClass in the core chunk).
    // newClass(cls, base, name) -> getters, setters, static getters, static setters
    constexpr int newClassArgs = 3;
    constexpr int newClassResults = 4;
    pushCore("newClass");
    lua_pushvalue(L_, cls);
    if (base) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, base->tableRef);
    } else {
        lua_pushnil(L_);
    }
    lua_pushlstring(L_, info->fullName.data(), info->fullName.size());
    if (lua_pcall(L_, newClassArgs, newClassResults, 0) != 0) {
        // The text is copied before settop removes the Lua string that holds it. Cutting back to
        // cls - 1 also drops the class table, leaving the current module on top when the error is
        // thrown.
        std::string message = lua_tostring(L_, -1);
        lua_settop(L_, cls - 1);
        throw Error(message);
    }
    // luaL_ref pops the top value, so the four results are taken in reverse order: static setters
    // were returned last and come off first.
    info->staticSettersRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    info->staticGettersRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    info->settersRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    info->gettersRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    // Into the module, and keep the table.
    lua_pushlstring(L_, name.data(), name.size());
    lua_pushvalue(L_, cls);
    lua_rawset(L_, cls - 1);
    // Takes the last extra value off the stack, which is what lets the balance check after it
    // pass.
    info->tableRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    checkBalanced(info->fullName);
    return runtime_->addClass(std::move(info));
}

void Binder::setMember(const ClassInfo& klass, Slot slot, const std::string& name, lua_CFunction entry, void* data) {
    int ref = klass.tableRef;
    switch (slot) {
    case Slot::Class: ref = klass.tableRef; break;
    case Slot::Getters: ref = klass.gettersRef; break;
    case Slot::Setters: ref = klass.settersRef; break;
    case Slot::StaticGetters: ref = klass.staticGettersRef; break;
    case Slot::StaticSetters: ref = klass.staticSettersRef; break;
    }
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref);
    setFunction(-1, name, {entry, data});
    lua_pop(L_, 1);
    // Only an instance getter needs this further call into the core chunk, made with the class
    // table once the getter is stored.
    if (slot == Slot::Getters) {
        pushCore("useGetters");
        lua_rawgeti(L_, LUA_REGISTRYINDEX, klass.tableRef);
        lua_call(L_, 1, 0);
    }
    checkBalanced(klass.fullName);
}

void Binder::setValueMember(const ClassInfo& klass, Slot slot, const std::string& name, const Bound& bound,
                            const ValueTypeInfo& type) {
    const bool getter = slot == Slot::Getters;
    if (!getter && slot != Slot::Setters) throw Error("a value member is a getter or a setter");
    lua_rawgeti(L_, LUA_REGISTRYINDEX, getter ? klass.gettersRef : klass.settersRef);
    // The name goes under the function and its arguments, so the call's single result lands right
    // above it and the rawset finds key and value in place.
    lua_pushlstring(L_, name.data(), name.size());
    // valueGetter(raw, className, fields...) / valueSetter(raw, fields...) -> the member
    pushCore(getter ? "valueGetter" : "valueSetter");
    pushClosure(bound.function, bound.data);
    if (getter) lua_pushstring(L_, type.name);
    for (int k = 0; k < type.count; ++k) lua_pushstring(L_, type.fields[k]);
    // The count must match the pushes above: for a type with three fields, a getter passes 1 + 1 +
    // 3 = 5 arguments and a setter 1 + 0 + 3 = 4.
    lua_call(L_, 1 + (getter ? 1 : 0) + type.count, 1);
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
    if (getter) {
        pushCore("useGetters");
        lua_rawgeti(L_, LUA_REGISTRYINDEX, klass.tableRef);
        lua_call(L_, 1, 0);
    }
    checkBalanced(klass.fullName);
}

void Binder::setClassCall(const ClassInfo& klass, lua_CFunction entry, void* data) {
    pushCore("setCall");
    lua_rawgeti(L_, LUA_REGISTRYINDEX, klass.tableRef);
    pushClosure(entry, data);
    lua_call(L_, 2, 0);
    checkBalanced(klass.fullName);
}

void Binder::setIndexer(const ClassInfo& klass, lua_CFunction get, void* getData, lua_CFunction set, void* setData) {
    pushCore("setIndexer");
    lua_rawgeti(L_, LUA_REGISTRYINDEX, klass.tableRef);
    pushClosure(get, getData);
    pushClosure(set, setData);
    lua_call(L_, 3, 0);
    checkBalanced(klass.fullName);
}

// ---- lazily bound classes ----

namespace {
struct LazyClass {
    std::function<void(Binder&)> bind;
    std::vector<std::string> modules;
    std::string name;
};

void bindLazyClass(lua_State* L, const LazyClass& lazy) {
    Binder binder(L);
    // The modules are left open on purpose: the binder's destructor resets the stack to the height
    // it had on entry.
    for (const std::string& m : lazy.modules) binder.beginModule(m);
    lazy.bind(binder);
}

int openLazyClass(lua_State* L) {
    auto* lazy = static_cast<LazyClass*>(lua_touserdata(L, lua_upvalueindex(1)));
    guardedEntry(L, lazy->name, [L, lazy] {
        bindLazyClass(L, *lazy);
        return 0;
    });
    // The result of require: the class table, found again through the modules.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    // Each step replaces the parent table with its child, so one table remains for the final
    // lookup. That lookup relies on `bind` having registered the class under lazy->name.
    for (const std::string& m : lazy->modules) {
        lua_getfield(L, -1, m.c_str());
        lua_remove(L, -2);
    }
    lua_getfield(L, -1, lazy->name.c_str());
    return 1;
}
} // namespace

void Binder::lazyClass(const std::string& name, std::function<void(Binder&)> bind) {
    // The open modules are copied because this binder may be gone by the time the loader runs.
    auto* lazy = runtime_->keep(std::make_unique<LazyClass>(LazyClass{std::move(bind), modules_, name}));
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "preload");
    const std::string fullName = qualified(name);
    runtime_->noteLazyClass(fullName);
    // Keyed by the full name, as require looks it up: UI open inside Engine and the name Button
    // give package.preload["Engine.UI.Button"].
    lua_pushlstring(L_, fullName.data(), fullName.size());
    lua_pushlightuserdata(L_, lazy);
    lua_pushcclosure(L_, &openLazyClass, 1);
    lua_rawset(L_, -3);
    lua_pop(L_, 2);
    checkBalanced(fullName);
}

} // namespace lua
