/*
 * Keeps the C++ side of one Lua state: the bound classes, the registry references held from C++,
 * the cached value type data, the delegate kinds and the watchers of raised errors. A value
 * referenced from C++ sits in the registry under a number held by a RefSlot. When the last holder
 * drops the slot, its destructor only queues the number, and a later collect() frees it in Lua.
 * Slots reach the runtime through the shared RuntimeLink, which the destructor clears, so a slot
 * may die after the runtime.
 */
#include "platform/lua/Runtime.h"

#include <lua.hpp>

#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/lua/DelegateKind.h"
#include "platform/lua/ErrorReport.h"
#include "platform/lua/LuaError.h"

namespace lua {

namespace {
// Address used as the registry key of the runtime pointer.
const char runtimeKey = 0;

// Makes a relative index absolute, so that it names the same value after more pushes: with 5
// values on the stack, -1 becomes 5 and -2 becomes 4. Pseudo-indices such as the registry's don't
// depend on the top and pass unchanged.
int absolute(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}
} // namespace

// Thrown from the constructor before the depth is raised. The destructor of the unfinished object
// doesn't run, so the count stays balanced.
void Runtime::ActiveThread::refuseDeeperCall() { throw Error(DeepBoundCallMessage); }

Runtime::Runtime(lua_State* L, engine::Engine& engine)
    : L_(L), engine_(engine), link_(std::make_shared<RuntimeLink>(RuntimeLink{this, this, L, &engine.trace()})) {
    // The key is the address of runtimeKey, which no string or number key can equal. The cast only
    // fits Lua's signature; nothing is written through the pointer.
    lua_pushlightuserdata(L, const_cast<char*>(&runtimeKey));
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &ErrorReport::handler);
    errorHandlerRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

void Runtime::pushErrorHandler(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, errorHandlerRef); }

Runtime::~Runtime() {
    // Members are destroyed after this body, so a slot held by one of them already finds no
    // runtime and doesn't call into a half-destroyed one.
    link_->open = nullptr;
    link_->alive = nullptr;
    link_->thread = nullptr;
}

// Works from a coroutine too, because all threads of a state share one registry. Without an entry
// the lookup gives nil, which lua_touserdata turns into nullptr.
Runtime* Runtime::find(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&runtimeKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* runtime = static_cast<Runtime*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return runtime;
}

Runtime& Runtime::of(lua_State* L) {
    Runtime* runtime = find(L);
    if (!runtime) throw Error("this Lua state has no binding runtime");
    return *runtime;
}

// ---- classes ----

ClassInfo& Runtime::addClass(std::unique_ptr<ClassInfo> info) {
    ClassInfo& added = *info;
    // The maps hold plain pointers. They stay valid as classes_ grows, because the vector moves
    // the owning pointers and not the ClassInfo objects. A second class with the same key takes
    // over the lookup by key.
    byKey_[added.typeKey] = &added;
    classes_.push_back(std::move(info));
    byRuntimeType_.clear();  // a new class may be a better match for objects seen before
    return added;
}

const ClassInfo* Runtime::classOf(const void* key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

// Among the bound classes that accept the object, the deepest wins, and on equal depth the one
// bound first. An object of an unbound C++ subclass thus gets its nearest bound base.
const ClassInfo* Runtime::classForObject(engine::Object& object) {
    const std::type_index type(typeid(object));
    if (auto it = byRuntimeType_.find(type); it != byRuntimeType_.end()) return it->second;
    const ClassInfo* best = nullptr;
    for (const auto& info : classes_) {
        if (info->engineObject && info->fromObject(&object) && (!best || info->depth > best->depth)) best = info.get();
    }
    // A miss is cached as nullptr too, so the search isn't repeated until addClass clears the
    // cache.
    byRuntimeType_[type] = best;
    return best;
}

std::string Runtime::nameOf(const void* key, const std::string& fallback) const {
    const ClassInfo* info = classOf(key);
    return info ? info->name : fallback;
}

std::string Runtime::fullNameOf(const void* key, const std::string& fallback) const {
    const ClassInfo* info = classOf(key);
    return info ? info->fullName : fallback;
}

void Runtime::markWritable(const ClassInfo& klass, const std::string& name) {
    for (BoundMember& m : members_[&klass]) {
        if (m.name == name && m.kind == BoundMember::Kind::StaticProperty) m.writable = true;
    }
}

const std::vector<BoundMember>& Runtime::membersOf(const ClassInfo& klass) const {
    // One shared empty list, so that a class without noted members still yields a reference that
    // stays valid.
    static const std::vector<BoundMember> none;
    const auto it = members_.find(&klass);
    return it == members_.end() ? none : it->second;
}

// ---- references ----

std::shared_ptr<RefSlot> Runtime::reference(lua_State* L, int index) {
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack is left as it was.
    lua_pushvalue(L, index);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    ++liveRefs_;
    return std::make_shared<RefSlot>(link_, ref, false);
}

std::shared_ptr<RefSlot> Runtime::functionReference(lua_State* L, int index) {
    // Must come before the map is pushed, which would shift a relative index by one.
    index = absolute(L, index);
    lua_rawgeti(L, LUA_REGISTRYINDEX, functionMapRef);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    // The number in the map may be stale: its slot can be dead while the release still waits in
    // pending_. Only a slot that can still be locked is shared; otherwise a new reference is made
    // and overwrites the entry.
    if (lua_isnumber(L, -1)) {
        const int ref = static_cast<int>(lua_tointeger(L, -1));
        if (auto it = sharedFunctions_.find(ref); it != sharedFunctions_.end()) {
            if (auto slot = it->second.lock()) {
                lua_pop(L, 2);
                return slot;
            }
        }
    }
    lua_pop(L, 1);
    lua_pushvalue(L, index);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushvalue(L, index);
    lua_pushinteger(L, ref);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    ++liveRefs_;
    auto slot = std::make_shared<RefSlot>(link_, ref, true);
    sharedFunctions_[ref] = slot;
    return slot;
}

// Makes no Lua call, so a slot can die at a moment when the stack must not be touched. The live
// count falls at once, though the registry entry stays until collect(). While closing, nothing is
// queued.
void Runtime::releaseLater(int ref, bool sharedFunction) {
    if (liveRefs_ > 0) --liveRefs_;
    if (!closing_) pending_.push_back({ref, sharedFunction});
}

std::size_t Runtime::collect(std::size_t max) {
    // The oldest releases go first: with 5 pending and a max of 2, two are freed and three stay
    // queued.
    const std::size_t count = max == 0 || max > pending_.size() ? pending_.size() : max;
    for (std::size_t i = 0; i < count; ++i) {
        const Pending p = pending_[i];
        if (p.sharedFunction) {
            // Forget function -> ref only when it still names this reference.
            lua_rawgeti(L_, LUA_REGISTRYINDEX, functionMapRef);
            // If a function held as 7 was dropped and then referenced again as 9, the map now says
            // 9. Collecting 7 must leave that entry alone, or the live reference would no longer
            // be shared.
            lua_rawgeti(L_, LUA_REGISTRYINDEX, p.ref);
            lua_pushvalue(L_, -1);
            lua_rawget(L_, -3);
            const bool same = lua_isnumber(L_, -1) && lua_tointeger(L_, -1) == p.ref;
            lua_pop(L_, 1);
            // Both branches use up the function and leave just the map on the stack, which the pop
            // after them removes.
            if (same) {
                lua_pushnil(L_);
                lua_rawset(L_, -3);
            } else {
                lua_pop(L_, 1);
            }
            lua_pop(L_, 1);
            sharedFunctions_.erase(p.ref);
        }
        // Comes last, since the function was read through this number above, and once freed
        // luaL_ref may hand the number out again.
        luaL_unref(L_, LUA_REGISTRYINDEX, p.ref);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void Runtime::refreshFunctionMap() {
    // Touches only the C++ map. The registry entry and the function's number in Lua are left to
    // collect(), which copes with an entry already erased here.
    std::erase_if(sharedFunctions_, [](const auto& entry) { return entry.second.expired(); });
}

// ---- errors where they are raised ----

std::size_t Runtime::watchRaises(RaiseWatcher watcher) {
    const std::size_t id = nextRaiseWatcher_++;
    raiseWatchers_.emplace_back(id, std::move(watcher));
    return id;
}

void Runtime::unwatchRaises(std::size_t id) {
    std::erase_if(raiseWatchers_, [id](const auto& entry) { return entry.first == id; });
}

void Runtime::raised(lua_State* L, int level) {
    // A watcher may stop watching while it is told (a debugger that is sent away).
    const auto watchers = raiseWatchers_;
    // The loop runs over a copy, so a watcher removed during the round is still told in it, and
    // one added waits for the next error.
    for (const auto& [id, watcher] : watchers) watcher(L, level);
}

// ---- value types and delegate kinds ----

void Runtime::setValueClass(const std::string& name, int ref) {
    valueClasses_[name] = ref;
    // The classes arrive when the state starts: the slots look their class up again.
    for (ValueSlot& slot : valueSlots_) slot.ready = false;
}

const Runtime::ValueRefs& Runtime::valueRefs(int slot, const char* className, const char* const* fields, int count) {
    // The slot isn't range checked: it must be below kValueSlots, and count at most 4, the size of
    // keys.
    ValueSlot& entry = valueSlots_[slot];
    if (!entry.ready) {
        for (int k = 0; k < count; ++k) {
            // Field names referenced earlier are kept when setValueClass resets the slot, so only
            // the class is looked up again.
            if (entry.refs.keys[k] != LUA_NOREF) continue;
            lua_pushstring(L_, fields[k]);
            entry.refs.keys[k] = luaL_ref(L_, LUA_REGISTRYINDEX);
        }
        // Before the class is registered this stores LUA_NOREF and the slot still counts as ready;
        // setValueClass makes it look again.
        entry.refs.meta = valueClass(className);
        entry.ready = true;
    }
    return entry.refs;
}

int Runtime::valueClass(const std::string& name) const {
    auto it = valueClasses_.find(name);
    return it == valueClasses_.end() ? LUA_NOREF : it->second;
}

void Runtime::addDelegateKind(std::type_index type, std::shared_ptr<DelegateKind> kind) {
    // Filed by name first, because the next line moves the pointer away.
    kindsByName_[kind->name()] = kind;
    kinds_[type] = std::move(kind);
}

const DelegateKind* Runtime::delegateKind(std::type_index type) const {
    auto it = kinds_.find(type);
    return it == kinds_.end() ? nullptr : it->second.get();
}

const DelegateKind* Runtime::delegateKind(const std::string& name) const {
    auto it = kindsByName_.find(name);
    return it == kindsByName_.end() ? nullptr : it->second.get();
}

// ---- slots ----

RefSlot::~RefSlot() {
    // Asks alive and not open, so that releases made while the state is closing are still counted.
    if (Runtime* runtime = link_->alive) runtime->releaseLater(ref_, sharedFunction_);
}

} // namespace lua
