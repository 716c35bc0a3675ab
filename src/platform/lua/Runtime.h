#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Trace.h"
#include "platform/lua/BoundApi.h"
#include "platform/lua/ClassInfo.h"

struct lua_State;

namespace engine {
class Engine;
class Object;
}

namespace lua {

class RefSlot;
class Runtime;
class Watchdog;
class DelegateKind;
class LuaState;

// What references know of their runtime: the runtime while its state is open, else nullptr (the
// runtime clears it when the state starts closing). Shared by every reference of the state, so
// that a reference outlives its state safely and a call asks one pointer, not a lock.
struct RuntimeLink {
    Runtime* open = nullptr;        // the runtime while its state is open
    Runtime* alive = nullptr;       // the runtime until it is destroyed (releases are counted until then)
    lua_State* thread = nullptr;    // its call thread (see Runtime::callThread) while the state is open
    const engine::Trace* trace = nullptr;  // the engine's trace, for the scopes of calls into Lua
};

// What the runtime keeps for one Lua state: bound classes, bound-function data, registry
// references waiting to be freed, shared function references, value-type classes and delegate
// kinds. Made and owned by LuaState; references reach it through a RuntimeLink, so they outlive it
// safely. Main thread only.
class Runtime {
public:
    Runtime(lua_State* L, engine::Engine& engine);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of the state that `L` (or a coroutine of it) belongs to; throws when there is none.
    static Runtime& of(lua_State* L);
    static Runtime* find(lua_State* L);

    lua_State* L() const { return L_; }
    // The engine this state's scripts run in: what bound functions taking an engine::Engine& get.
    engine::Engine& engine() const { return engine_; }
    // The thread calls into Lua go to: the thread of the bound call in progress (a coroutine,
    // maybe), else the main state.
    lua_State* callThread() const { return active_ ? active_ : L_; }
    // Whether a bound function called from this state's Lua code is running: Lua code of the state
    // is then on the stack, and the state must not be closed before it returns.
    bool inBoundCall() const { return active_ != nullptr; }
    // How many bound calls may be in progress at once. Each is Lua that called the framework that
    // called Lua again (a handler that sends itself a message, a completion that loads again), and
    // each level costs C stack: without a bound a loop of them ends the process, not the script.
    // Lua 5.1 draws its own C-call line at the same 200.
    static constexpr int maxBoundCallDepth = 200;
    static constexpr const char* DeepBoundCallMessage = "calls from Lua into the framework nested more than 200 deep";

    // Marks `L` as the thread of the bound call in progress for the scope. Throws lua::Error
    // (DeepBoundCallMessage) when maxBoundCallDepth bound calls are in progress already.
    class ActiveThread {
    public:
        ActiveThread(Runtime& runtime, lua_State* L) : runtime_(runtime), previous_(runtime.active_) {
            if (runtime.boundCallDepth_ >= maxBoundCallDepth) refuseDeeperCall();
            ++runtime.boundCallDepth_;
            runtime.setActive(L);
        }
        ~ActiveThread() {
            --runtime_.boundCallDepth_;
            runtime_.setActive(previous_);
        }
        ActiveThread(const ActiveThread&) = delete;
        ActiveThread& operator=(const ActiveThread&) = delete;

    private:
        [[noreturn, gnu::cold]] static void refuseDeeperCall();

        Runtime& runtime_;
        lua_State* previous_;
    };
    LuaState* owner = nullptr;  // the LuaState this runtime belongs to
    bool closing() const { return closing_; }
    // From now on references count as absent, and their releases free nothing.
    void setClosing() {
        closing_ = true;
        link_->open = nullptr;
        link_->thread = nullptr;
    }

    // ---- classes ----
    ClassInfo& addClass(std::unique_ptr<ClassInfo> info);
    const ClassInfo* classOf(const void* key) const;
    // The most derived bound class of an engine object (searched once per C++ type, then cached).
    const ClassInfo* classForObject(engine::Object& object);
    // The bound name of the class with this key, or `fallback` when it is not bound.
    std::string nameOf(const void* key, const std::string& fallback) const;

    // Keeps data that bound functions point at (their upvalue) for the state's life.
    template <class T>
    T* keep(std::unique_ptr<T> data) {
        T* raw = data.get();
        kept_.push_back(std::shared_ptr<void>(std::move(data)));
        return raw;
    }

    // ---- references ----
    // A new reference to the value at `index` of L's stack (the main state or one of its coroutines).
    std::shared_ptr<RefSlot> reference(lua_State* L, int index);
    // A reference to the function at `index`, shared with every live reference to the same function.
    std::shared_ptr<RefSlot> functionReference(lua_State* L, int index);
    // Called by a dying slot: the reference is freed at the next collection.
    void releaseLater(int ref, bool sharedFunction);
    // Frees released references: all of them (max 0) or at most `max`. Returns how many were freed.
    std::size_t collect(std::size_t max = 0);
    std::size_t pendingReleases() const { return pending_.size(); }
    std::size_t liveReferences() const { return liveRefs_; }
    // Drops entries of the shared-function map whose references are gone.
    void refreshFunctionMap();

    // ---- value types (classes of the bootstrap script) ----
    void setValueClass(const std::string& name, int ref);
    int valueClass(const std::string& name) const;
    // What converting a value type needs, kept per state so that a conversion neither interns its
    // field names nor looks its class up by name: the registry references of the field names'
    // strings and of the class (LUA_NOREF before the state started). `slot` tells the value types
    // apart (ValueType<T>::slot).
    struct ValueRefs {
        int meta = -2;  // LUA_NOREF
        int keys[4] = {-2, -2, -2, -2};
    };
    static constexpr int kValueSlots = 8;
    const ValueRefs& valueRefs(int slot, const char* className, const char* const* fields, int count);

    // ---- delegate kinds ----
    void addDelegateKind(std::type_index type, std::shared_ptr<DelegateKind> kind);
    const DelegateKind* delegateKind(std::type_index type) const;
    const DelegateKind* delegateKind(const std::string& name) const;
    // Every kind, by its full name.
    const std::unordered_map<std::string, std::shared_ptr<DelegateKind>>& delegateKinds() const { return kindsByName_; }

    // ---- what was bound, with its types (BoundTypes.h), for the editor annotations ----
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }
    void noteMember(const ClassInfo& klass, BoundMember member) { members_[&klass].push_back(std::move(member)); }
    const std::vector<BoundMember>& membersOf(const ClassInfo& klass) const;
    // A static property noted before got its setter.
    void markWritable(const ClassInfo& klass, const std::string& name);
    // Functions of modules, by the module's path ("Engine.Util"; "" for globals).
    void noteFunction(const std::string& module, BoundMember function) {
        functions_[module].push_back(std::move(function));
    }
    const std::map<std::string, std::vector<BoundMember>>& functions() const { return functions_; }
    // Classes bound on their first `require`, by the name that requires them.
    void noteLazyClass(std::string requireName) { lazyClasses_.push_back(std::move(requireName)); }
    const std::vector<std::string>& lazyClasses() const { return lazyClasses_; }
    // The full bound name of the class with this key ("Engine.GameObject"), or `fallback`.
    std::string fullNameOf(const void* key, const std::string& fallback) const;

    // ---- errors where they are raised ----
    // Who wants to see a script error where it is raised, with its stack still whole (a debugger
    // stops there), watches the runtime's raises. The message handlers of the protected calls
    // that C++ makes and of the beats' listeners (ErrorReport) tell the watchers, with the thread
    // the error was raised on (the error value on its top) and the stack level of the innermost
    // frame that raised it, and so does the resumption of a coroutine that died of an error,
    // before it is let go. Only errors pay for it: a call that raises nothing asks nothing. A
    // watcher leaves the stack as it found it.
    using RaiseWatcher = std::function<void(lua_State* L, int level)>;
    std::size_t watchRaises(RaiseWatcher watcher);
    void unwatchRaises(std::size_t id);
    bool raisesWatched() const { return !raiseWatchers_.empty(); }
    // Whether the engine takes a profile: calls into Lua are then scopes of its trace (CallTrace).
    bool tracing() const { return link_->trace->recording(); }
    // Tells the watchers of an error raised on `L` (the value on top of its stack) at `level`.
    void raised(lua_State* L, int level);

    // ---- registry slots of the runtime's own helpers ----
    int coreRef = -1;          // the class machinery chunk's table
    int handleCacheRef = -1;   // weak-valued table: engine object address -> handle
    int functionMapRef = -1;   // function -> reference number, for shared function references
    int int64NewRef = -1;      // FFI helpers for 64-bit integers (made on first use)
    int int64KindRef = -1;
    int gcRef = -1, eqRef = -1, tostringRef = -1;
    int frameWaitsRef = -1;    // the bootstrap script's private table of frame waits (CoroutineWaitQueue)
    int errorHandlerRef = -1;  // ErrorReport::handler, the message handler of C++'s protected calls
    const Watchdog* watchdog = nullptr;  // the engine's watchdog when the state answers one

    // Pushes the message handler for a protected call from C++ (lua_pcall's errfunc).
    void pushErrorHandler(lua_State* L) const;
    // Where the last error that reached the handler was raised, until a caller takes it.
    void noteTraceback(std::string traceback) { traceback_ = std::move(traceback); }
    std::string takeTraceback() { return std::exchange(traceback_, std::string()); }

private:
    void setActive(lua_State* L) {
        active_ = L;
        if (!closing_) link_->thread = L ? L : L_;
    }

    lua_State* L_;
    engine::Engine& engine_;
    lua_State* active_ = nullptr;
    int boundCallDepth_ = 0;
    std::string traceback_;
    bool closing_ = false;
    std::shared_ptr<RuntimeLink> link_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<const void*, const ClassInfo*> byKey_;
    std::unordered_map<std::type_index, const ClassInfo*> byRuntimeType_;
    std::vector<std::shared_ptr<void>> kept_;
    struct Pending {
        int ref;
        bool sharedFunction;
    };
    std::vector<Pending> pending_;
    std::unordered_map<int, std::weak_ptr<RefSlot>> sharedFunctions_;
    std::size_t liveRefs_ = 0;
    std::unordered_map<std::string, int> valueClasses_;
    struct ValueSlot {
        ValueRefs refs;
        bool ready = false;
    };
    ValueSlot valueSlots_[kValueSlots];
    std::unordered_map<std::type_index, std::shared_ptr<DelegateKind>> kinds_;
    std::unordered_map<std::string, std::shared_ptr<DelegateKind>> kindsByName_;
    std::vector<std::pair<std::size_t, RaiseWatcher>> raiseWatchers_;
    std::size_t nextRaiseWatcher_ = 1;
    std::unordered_map<const ClassInfo*, std::vector<BoundMember>> members_;
    std::map<std::string, std::vector<BoundMember>> functions_;
    std::vector<std::string> lazyClasses_;
};

// One registry reference: freed (later, by the runtime's collection) when the last holder drops it.
class RefSlot {
public:
    RefSlot(std::shared_ptr<RuntimeLink> link, int ref, bool sharedFunction)
        : link_(std::move(link)), ref_(ref), sharedFunction_(sharedFunction) {}
    ~RefSlot();
    RefSlot(const RefSlot&) = delete;
    RefSlot& operator=(const RefSlot&) = delete;

    int ref() const { return ref_; }
    // The runtime while its state is open; nullptr once the state is gone or closing.
    Runtime* runtime() const { return link_->open; }
    // The runtime's call thread while its state is open, else nullptr.
    lua_State* thread() const { return link_->thread; }
    // Whether calls through the reference are scopes of a profile (Runtime::tracing); false once
    // its state is gone.
    bool tracing() const { return link_->open && link_->trace->recording(); }

private:
    std::shared_ptr<RuntimeLink> link_;
    int ref_;
    bool sharedFunction_;
};

} // namespace lua
