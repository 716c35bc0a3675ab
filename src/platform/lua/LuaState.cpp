/*
 * Owns one Lua state from creation to close, and gives C++ the means to load scripts, open
 * libraries and find globals in it. The constructor installs the core: print to the engine log,
 * the functions and tables that handles use, and a `require` searcher that reads through the
 * script loader. start() then runs the bootstrap script and records the classes it returns,
 * building on the registry references the core left in the Runtime. That Runtime is the shared
 * record by which bound functions and references find their way back to this object.
 */
#include "platform/lua/LuaState.h"

#include <lua.hpp>

#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/lua/BootstrapScript.h"
#include "platform/lua/ByteArray.h"
#include "platform/lua/CallTrace.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/CoroutineWaitQueue.h"
#include "platform/engine/Engine.h"
#include "platform/lua/ErrorReport.h"
#include "platform/lua/GuardedEntry.h"
#include "platform/lua/Handle.h"
#include "platform/lua/ScriptWaits.h"
#include "platform/lua/StateObservers.h"
#include "platform/lua/StackGuard.h"
#include "platform/lua/Watchdog.h"

namespace lua {

// The arguments must be the whole stack, as their count is taken from its top. Called with 1 and
// "a" it gives "1", a tab and "a"; with no arguments, an empty text. The pointer returned belongs
// to the string left on top of the stack, so it has to be used before that is popped. The global
// `tostring` is looked up at each call, so a script's replacement takes effect here.
const char* argumentText(lua_State* L, std::size_t* size) {
    const int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    // By its slot: a buffer past its size keeps pieces on the stack above it.
    const int tostring = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        // A number passes this test as well, and luaL_addvalue turns it into text.
        if (!lua_isstring(L, -1)) luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    return lua_tolstring(L, -1, size);
}

namespace {

// print(...): the arguments' text forms joined by tabs, to the engine log (information).
int printToLog(lua_State* L) {
    std::size_t size = 0;
    const char* text = lua::argumentText(L, &size);
    // The size goes along so that a text with zero bytes inside is not cut short.
    engine::Log::info(std::string_view(text, size));
    return 0;
}

// IsNull(v): true for nil, for a handle whose engine object is destroyed, and for an empty handle.
int isNull(lua_State* L) {
    // A call without an argument counts as nil too.
    bool null = lua_isnoneornil(L, 1);
    if (!null) {
        const Handle* handle = Handle::at(L, 1);
        null = handle && !handle->alive();
    }
    lua_pushboolean(L, null);
    return 1;
}

std::string messageAtTop(lua_State* L) {
    // lua_tostring gives a null pointer for an error value such as a table, and a std::string must
    // not be built from one.
    const char* message = lua_tostring(L, -1);
    return message ? message : "error object is not a string";
}

// The `require` searcher's work: leaves the loaded chunk, or the loader's message for a missing
// script; a compile error is thrown.
int search(lua_State* L, const char* moduleName) {
    LuaState* state = LuaState::from(L);
    std::string name = moduleName;
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    std::optional<std::string> bytes;
    std::string failure;
    // A missing script, a loader that throws and no loader at all end the same way: the reason is
    // returned as a string, which `require` adds to its message before it tries the next searcher.
    if (state && state->scriptLoader().read) {
        try {
            bytes = state->scriptLoader().read(name);
            if (!bytes && state->scriptLoader().errorText) failure = state->scriptLoader().errorText(name);
        } catch (const std::exception& e) {
            failure = std::string("\n\t") + e.what();
        }
    } else {
        failure = "\n\tno script loader";
    }
    if (!bytes) {
        lua_pushlstring(L, failure.data(), failure.size());
        return 1;
    }
    // The leading "@" tells Lua the chunk comes from a file, so that messages start with its path:
    // "ui.Main" is reported as "lua/ui/Main.lua:12:".
    const std::string chunkName = "@" + LuaState::sourcePath(name);
    // Returning this message would make `require` take the script for missing and go on searching;
    // throwing ends the search with the compile error.
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) throw Error(messageAtTop(L));
    return 1;
}

// The `require` searcher: "." becomes "/", the script comes through the loader.
int searchThroughLoader(lua_State* L) {
    // Checked outside the guarded entry, while there is no C++ object here whose destructor a Lua
    // error could jump over.
    const char* moduleName = luaL_checkstring(L, 1);
    return guardedEntry(L, "the require searcher", [L, moduleName] { return search(L, moduleName); });
}

} // namespace

// The order matters: luaL_openlibs creates the `package` table that the next steps edit, and the
// observers hear of the state last, when the core and the searcher are in place.
LuaState::LuaState(engine::Engine& engine) : L_(luaL_newstate()) {
    if (!L_) throw Error("cannot create a Lua state: out of memory");
    runtime_ = std::make_shared<Runtime>(L_, engine);
    runtime_->owner = this;
    luaL_openlibs(L_);
    clearPackagePaths();
    installCore();
    installSearcher();
    if ((watchdog_ = Watchdog::of(engine))) {
        watchdog_->watch(L_);
        runtime_->watchdog = watchdog_.get();
    }
    if (auto* observers = engine.services().find<StateObservers>()) observers->opened(*this);
}

// Lua's library takes its first paths from LUA_PATH and LUA_CPATH, or from built-in defaults
// ("./?.lua", the system's Lua folders): none of them is a place of this game's scripts.
void LuaState::clearPackagePaths() {
    const StackGuard guard(L_, "clearing the package paths");
    lua_getglobal(L_, "package");
    for (const char* field : {"path", "cpath"}) {
        lua_pushliteral(L_, "");
        lua_setfield(L_, -2, field);
    }
    lua_pop(L_, 1);
}

LuaState::~LuaState() {
    // Observers are told first, while the state still works and the wait queue is attached.
    if (auto* observers = runtime_->engine().services().find<StateObservers>()) observers->closing(*this);
    if (waitQueue_) waitQueue_->detach();
    // Garbage that holds references (a handle of an object that keeps a Lua function) lets go of
    // them first: what is counted below is what live framework objects still hold.
    lua_gc(L_, LUA_GCCOLLECT, 0);
    runtime_->setClosing();
    if (runtime_->liveReferences() > 0) {
        engine::Log::info("Lua state disposed with " + std::to_string(runtime_->liveReferences()) +
                          " references still held");
    }
    // Closing still runs the finalizers of the remaining userdata, so the runtime is let go only
    // afterwards.
    lua_close(L_);
    runtime_.reset();
}

LuaState* LuaState::from(lua_State* L) {
    Runtime* runtime = Runtime::find(L);
    return runtime ? runtime->owner : nullptr;
}

void LuaState::installCore() {
    const StackGuard guard(L_, "installing the binding runtime");
    lua_register(L_, "print", &printToLog);
    lua_register(L_, "IsNull", &isNull);

    // luaL_ref pops the function it stores, so each use leaves the stack level.
    auto keep = [this](lua_CFunction f) {
        lua_pushcfunction(L_, f);
        return luaL_ref(L_, LUA_REGISTRYINDEX);
    };
    runtime_->gcRef = keep(&Handle::collect);
    runtime_->eqRef = keep(&Handle::equal);
    runtime_->tostringRef = keep(&Handle::text);

    // The values are weak: the cache can find a handle again but does not keep it alive, so an
    // entry vanishes once nothing else holds the handle.
    lua_newtable(L_);
    lua_newtable(L_);
    lua_pushstring(L_, "v");
    lua_setfield(L_, -2, "__mode");
    lua_setmetatable(L_, -2);
    runtime_->handleCacheRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    // Unlike the handle cache this table has no metatable, so its entries are strong and stay
    // until they are removed.
    lua_newtable(L_);
    runtime_->functionMapRef = luaL_ref(L_, LUA_REGISTRYINDEX);

    const char* core = BootstrapScript::core();
    // Loading and calling share one failure path, since either leaves its message on top. The
    // chunk's single result is kept below as the core table, from which start() reads
    // `valueClasses`.
    if (luaL_loadbuffer(L_, core, std::strlen(core), "=core") != 0 || lua_pcall(L_, 0, 1, 0) != 0) {
        throw Error(messageAtTop(L_));
    }
    runtime_->coreRef = luaL_ref(L_, LUA_REGISTRYINDEX);

    Binder binder(L_);
    binder.beginModule("System");
    ByteArray::Register(binder);
    binder.endModule();
    binder.beginModule("LuaRuntime");
    ScriptWaits::RegisterHandles(binder);
}

void LuaState::installSearcher() {
    const StackGuard guard(L_, "installing the require searcher");
    // Our searcher goes right after the preload searcher, before the file searchers.
    constexpr int searcherSlot = 2;
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "loaders");
    const int loaders = lua_gettop(L_);
    const int count = static_cast<int>(lua_objlen(L_, loaders));
    // Moves from the end down so that no searcher is overwritten before it is copied. With four in
    // the list, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
    for (int i = count; i >= searcherSlot; --i) {
        lua_rawgeti(L_, loaders, i);
        lua_rawseti(L_, loaders, i + 1);
    }
    lua_pushcfunction(L_, &searchThroughLoader);
    lua_rawseti(L_, loaders, searcherSlot);
    lua_pop(L_, 2);
}

// ---- libraries ----

void LuaState::openLibrary(lua_CFunction opener) {
    const StackGuard guard(L_, "opening a library");
    lua_pushcfunction(L_, opener);
    pcall(0, 0);
}

// The opener receives the name as its argument, as `require` would pass it, and its one result
// becomes the loaded module, so a later `require` of that name returns it without a search.
void LuaState::openLibrary(lua_CFunction opener, const std::string& name) {
    const StackGuard guard(L_, name);
    pushLoaded();
    lua_pushcfunction(L_, opener);
    lua_pushlstring(L_, name.data(), name.size());
    pcall(1, 1);
    lua_setfield(L_, -2, name.c_str());
    lua_pop(L_, 1);
}

// This registry field is the table `require` itself consults; it is found even if a script has
// replaced the global `package`.
void LuaState::pushLoaded() { lua_getfield(L_, LUA_REGISTRYINDEX, "_LOADED"); }

// Expects the module's value on top of the stack and pops it. The insert puts the table beneath
// the value, where lua_setfield needs it.
void LuaState::setLoaded(const std::string& name) {
    pushLoaded();
    lua_insert(L_, -2);
    lua_setfield(L_, -2, name.c_str());
    lua_pop(L_, 1);
}

// Leaves one value on the stack for the caller to pop: the module, or nil when it is not loaded.
void LuaState::getLoaded(const std::string& name) {
    pushLoaded();
    lua_getfield(L_, -1, name.c_str());
    lua_remove(L_, -2);
}

// The opener does not run here but at the first `require` of the name. The preload searcher comes
// before the script loader's, so this entry wins over a script of the same name.
void LuaState::preload(const std::string& name, lua_CFunction opener) {
    const StackGuard guard(L_, name);
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "preload");
    lua_pushcfunction(L_, opener);
    lua_setfield(L_, -2, name.c_str());
    lua_pop(L_, 2);
}

void LuaState::clearStack() { lua_settop(L_, 0); }

int LuaState::top() const { return lua_gettop(L_); }

// ---- scripts ----

void LuaState::setScriptLoader(ScriptLoader loader) { loader_ = std::move(loader); }

// The bootstrap chunk gets three arguments, in this order: the frame waits table, the error
// reporter, and the trace functions or nil. It returns a table from class name to class, which is
// copied into the core's `valueClasses` and kept by reference in the runtime.
void LuaState::start() {
    engine::Log::info("LuaState start");
    const StackGuard guard(L_, "the bootstrap script");
    const char* source = BootstrapScript::bootstrap();
    if (luaL_loadbuffer(L_, source, std::strlen(source), BootstrapScript::bootstrapChunk) != 0) {
        throw Error(messageAtTop(L_));
    }
    // Its coroutine helpers wait through this table once a runner is there (CoroutineWaitQueue).
    lua_rawgeti(L_, LUA_REGISTRYINDEX, frameWaitsTable());
    pushErrorReporting();
    // A profile taken from the start times each listener of the beats; without one they run bare.
    if (runtime_->engine().trace().recording()) {
        engine::Trace& trace = runtime_->engine().trace();
        lua_createtable(L_, 0, 2);
        // Each closure carries the trace as its own upvalue, hence the pointer is pushed twice.
        lua_pushlightuserdata(L_, &trace);
        lua_pushcclosure(L_, &CallTrace::beginFromLua, 1);
        lua_setfield(L_, -2, "begin");
        lua_pushlightuserdata(L_, &trace);
        lua_pushcclosure(L_, &CallTrace::endFromLua, 1);
        lua_setfield(L_, -2, "finish");
    } else {
        lua_pushnil(L_);
    }
    pcall(3, 1);
    const int classes = lua_gettop(L_);
    // The class machinery's value properties find the classes by name too.
    lua_rawgeti(L_, LUA_REGISTRYINDEX, runtime_->coreRef);
    lua_getfield(L_, -1, "valueClasses");
    lua_remove(L_, -2);
    const int forProperties = lua_gettop(L_);
    lua_pushnil(L_);
    while (lua_next(L_, classes) != 0) {
        // The keys must be strings: on a number key lua_tostring would change the key in place,
        // and lua_next would lose its position.
        const std::string name = lua_tostring(L_, -2);
        // Key and value are duplicated for the rawset, which pops both copies. luaL_ref then pops
        // the original value and leaves just the key on top, as the next lua_next requires.
        lua_pushvalue(L_, -2);
        lua_pushvalue(L_, -2);
        lua_rawset(L_, forProperties);
        runtime_->setValueClass(name, luaL_ref(L_, LUA_REGISTRYINDEX));
    }
    lua_pop(L_, 2);
    started_ = true;
}

// What the bootstrap script's events report a failing listener through.
void LuaState::pushErrorReporting() { lua_pushcfunction(L_, &ErrorReport::reporterFor); }

void LuaState::doFile(const std::string& name) {
    // Having no loader is treated like a script the loader cannot find.
    std::optional<std::string> bytes = loader_.read ? loader_.read(name) : std::nullopt;
    if (!bytes) {
        throw Error("cannot open " + name + ": No such file or directory" +
                    (loader_.errorText ? loader_.errorText(name) : ""));
    }
    doString(*bytes, "@" + sourcePath(name));
}

// Gives "lua/ui/Main.lua" for "ui/Main" and "lua/Main.lua" for "Main.lua". Dots are not turned
// into slashes here; the searcher does that before it asks.
std::string LuaState::sourcePath(const std::string& name) {
    return "lua/" + name + (name.ends_with(".lua") ? "" : ".lua");
}

void LuaState::doString(std::string_view source, const std::string& chunkName) {
    const StackGuard guard(L_, chunkName);
    if (luaL_loadbuffer(L_, source.data(), source.size(), chunkName.c_str()) != 0) throw Error(messageAtTop(L_));
    pcall(0, 0);
}

// Expects the function and its arguments on top of L. With 5 values there and 2 arguments, base is
// 2: the handler goes in at 3 and moves the function to 4. On success removing slot 3 lets the
// results start there; on failure the stack is cut back to base, so function and arguments are
// gone either way.
void LuaState::pcallOn(lua_State* L, int argCount, int resultCount) {
    const int base = lua_gettop(L) - argCount - 1;
    const Runtime* runtime = Runtime::find(L);
    if (!runtime) {
        if (lua_pcall(L, argCount, resultCount, 0) != 0) failCall(L, base, nullptr);
        return;
    }
    // The message handler goes below the function, to note where an error was raised.
    runtime->pushErrorHandler(L);
    lua_insert(L, base + 1);
    if (lua_pcall(L, argCount, resultCount, base + 1) != 0) failCall(L, base, nullptr);
    lua_remove(L, base + 1);
}

// Message and traceback are taken before the stack is cut, as the error value lies above base. A
// message given by the caller is used as it stands, without a traceback.
void LuaState::failCall(lua_State* L, int base, const char* message) {
    std::string text = message ? message : ErrorReport::messageOf(L, -1);
    std::string traceback = message ? std::string() : ErrorReport::takeTraceback(L);
    lua_settop(L, base);
    throw Error(text, std::move(traceback));
}

// ---- lookups ----

void LuaState::pushDotted(lua_State* L, const std::string& name) {
    // A plain global needs no splitting and is fetched in one step.
    if (name.find('.') == std::string::npos) {
        lua_pushlstring(L, name.data(), name.size());
        lua_rawget(L, LUA_GLOBALSINDEX);
        return;
    }
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = name.find('.', start);
        const std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Reached with the value of the previous part on top. For "a.b.c" where a.b is a number,
        // the third round stops here and gives nil instead of indexing it. Each way out leaves
        // exactly one value, and the raw reads run no `__index` of the tables passed through.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

// Leaves the name on the stack as a Lua string and anchors a copy in the registry, so that the
// string is not collected while its slot holds it. A slot has room for one name: the reference of
// the name it held before is freed first.
void LuaState::keepName(lua_State* L, const std::string& name) const {
    lua_pushlstring(L, name.data(), name.size());
    KeptName& kept = keptNames_[keptSlot(name)];
    if (kept.ref != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, kept.ref);
    lua_pushvalue(L, -1);
    kept.ref = luaL_ref(L, LUA_REGISTRYINDEX);
    kept.text = name;
}

// Pops the value that was found in place of a function, so the caller must have left it on top.
void LuaState::missed(lua_State* L, const std::string& name, bool logMiss) {
    lua_pop(L, 1);
    if (logMiss) engine::Log::info("Lua function " + name + " not exists");
}

LuaFunction LuaState::getFunction(const std::string& name, bool logMiss) const {
    const StackGuard guard(L_, name);
    pushDotted(L_, name);
    if (!lua_isfunction(L_, -1)) {
        lua_pop(L_, 1);
        if (logMiss) engine::Log::info("Lua function " + name + " not exists");
        return {};
    }
    // Function references go through shared slots, so that two lookups of one function compare
    // equal when a delegate is removed.
    LuaFunction function(runtime_->functionReference(L_, -1));
    lua_pop(L_, 1);
    return function;
}

LuaTable LuaState::getTable(const std::string& name, bool logMiss) const {
    const StackGuard guard(L_, name);
    pushDotted(L_, name);
    if (!lua_istable(L_, -1)) {
        lua_pop(L_, 1);
        if (logMiss) engine::Log::info("Lua table " + name + " not exists");
        return {};
    }
    LuaTable table(runtime_->reference(L_, -1));
    lua_pop(L_, 1);
    return table;
}

int LuaState::frameWaitsTable() {
    // A negative reference means the table does not exist yet. Whichever of start() and
    // registerWaitFunctions() comes first creates it, and both then use the same one.
    if (runtime_->frameWaitsRef < 0) {
        lua_newtable(L_);
        runtime_->frameWaitsRef = luaL_ref(L_, LUA_REGISTRYINDEX);
    }
    return runtime_->frameWaitsRef;
}

void LuaState::registerWaitFunctions(engine::ScriptComponent& runner) {
    ScriptWaits::Register(*this, runner);
    frameWaitsTable();
    // The queue is made once; a later call with another runner keeps it and hands it to that
    // runner.
    if (!waitQueue_) waitQueue_ = CoroutineWaitQueue::create(L_);
    waitQueue_->runOn(runner);
}

} // namespace lua
