#include "platform/lua/Convert.h"

#include <lua.hpp>

#include "platform/lua/ByteArray.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/lua/Handle.h"
#include "platform/lua/Runtime.h"

namespace lua {

// ---- messages ----

std::string typeNameAt(lua_State* L, int index) {
    // A handle keeps its class after its object is gone, so the message can say "destroyed
    // GameObject" where luaL_typename would say only "userdata".
    if (const Handle* handle = Handle::at(L, index)) {
        return handle->alive() ? handle->klass().name : "destroyed " + handle->klass().name;
    }
    return luaL_typename(L, index);
}

void throwArgError(lua_State* L, int index, const std::string& expected) {
    throw ArgError(index, expected, typeNameAt(L, index));
}

std::string scriptPlace(lua_State* L) {
    lua_Debug ar;
    // Level 0 is the running function: a C function (never at a line) when a binding asks, the
    // script's own when a hook does.
    for (int level = 0; lua_getstack(L, level, &ar); ++level) {
        if (!lua_getinfo(L, "Sl", &ar) || ar.currentline <= 0) continue;
        return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
    }
    return {};
}

void throwUnknownName(lua_State* L, int index, const std::string& kind, const std::string& word) {
    throw UnknownNameError(index, kind, word, scriptPlace(L));
}

// ---- strings and references ----

std::string Convert<std::string>::check(lua_State* L, int i) {
    switch (lua_type(L, i)) {
    case LUA_TSTRING: {
        // The length comes from Lua, so NUL bytes inside the text survive: "a\0b" arrives as 3
        // bytes.
        std::size_t size = 0;
        const char* text = lua_tolstring(L, i, &size);
        return std::string(text, size);
    }
    case LUA_TNUMBER: {
        // Converted on a copy: lua_tolstring would turn the argument itself into a string.
        lua_pushvalue(L, i);
        std::size_t size = 0;
        const char* text = lua_tolstring(L, -1, &size);
        // Copied before the pop, because the text belongs to the Lua string and may be collected
        // once that leaves the stack.
        std::string out(text, size);
        lua_pop(L, 1);
        return out;
    }
    // Nil and a missing argument both read as "", so a caller can't tell them from an empty
    // string.
    case LUA_TNIL:
    case LUA_TNONE:
        return {};
    default:
        throwArgError(L, i, "string");
    }
}

NulFreeString Convert<NulFreeString>::check(lua_State* L, int i) {
    std::string text = Convert<std::string>::check(L, i);
    // A C string function would stop at the NUL and see "a.txt" in "a.txt\0b", so such text is
    // refused whole.
    if (text.find('\0') != std::string::npos) throw ArgError(i, "string without NUL bytes", "string with a NUL byte");
    return {std::move(text)};
}

std::vector<std::string> textsOf(const std::vector<NulFreeString>& list) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const NulFreeString& item : list) texts.push_back(item.text);
    return texts;
}

LuaFunction Convert<LuaFunction>::check(lua_State* L, int i) {
    if (lua_isfunction(L, i)) return LuaFunction(Runtime::of(L).functionReference(L, i));
    if (lua_isnoneornil(L, i)) return {};
    throwArgError(L, i, "function");
}

LuaTable Convert<LuaTable>::check(lua_State* L, int i) {
    if (lua_istable(L, i)) return LuaTable(Runtime::of(L).reference(L, i));
    if (lua_isnoneornil(L, i)) return {};
    throwArgError(L, i, "table");
}

// ---- byte arrays ----

void pushByteArray(lua_State* L, std::vector<std::uint8_t> bytes) {
    // The handle shares ownership, so the array outlives this local pointer.
    auto array = std::make_shared<ByteArray>(std::move(bytes));
    pushPlainObject(L, typeKey<ByteArray>(), array.get(), array);
}

std::vector<std::uint8_t> checkByteArray(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING) {
        std::size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        return std::vector<std::uint8_t>(text, text + size);
    }
    if (lua_isnoneornil(L, index)) return {};
    // Returns a copy: changes to the vector don't reach the script's array.
    if (auto* array = static_cast<ByteArray*>(objectAt(L, index, typeKey<ByteArray>()))) return array->bytes();
    throwArgError(L, index, "ByteArray");
}

bool isByteArray(lua_State* L, int index) {
    // Accepts what checkByteArray accepts. Testing lua_type keeps numbers out, which lua_isstring
    // would let in.
    return lua_type(L, index) == LUA_TSTRING || lua_isnoneornil(L, index) || objectAt(L, index, typeKey<ByteArray>());
}

// ---- value types ----

void pushValueTable(lua_State* L, const ValueTypeInfo& type, const double* values) {
    const Runtime::ValueRefs& refs = Runtime::of(L).valueRefs(type.slot, type.name, type.fields, type.count);
    lua_createtable(L, 0, type.count);
    for (int k = 0; k < type.count; ++k) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, refs.keys[k]);
        lua_pushnumber(L, values[k]);
        lua_rawset(L, -3);
    }
    if (refs.meta != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, refs.meta);
        lua_setmetatable(L, -2);
    }
}

void checkValueTable(lua_State* L, int index, const ValueTypeInfo& type, double* values) {
    if (!lua_istable(L, index)) throwArgError(L, index, type.name);
    const Runtime::ValueRefs& refs = Runtime::of(L).valueRefs(type.slot, type.name, type.fields, type.count);
    const int table = index > 0 ? index : lua_gettop(L) + index + 1;
    for (int k = 0; k < type.count; ++k) {
        // As a field read from Lua: a field the table lacks may come from its metatable.
        lua_rawgeti(L, LUA_REGISTRYINDEX, refs.keys[k]);
        lua_gettable(L, table);
        values[k] = lua_tonumber(L, -1);  // 0 for what is not a number
        lua_pop(L, 1);
    }
}

// ---- handles ----

namespace {

// The one handle of a live engine object, made when there is none; left on the stack.
Handle* pushObjectHandle(lua_State* L, engine::Object& object) {
    Runtime& runtime = Runtime::of(L);
    const ClassInfo* klass = runtime.classForObject(object);
    if (!klass) throw Error("no bound class for the engine type " + object.typeName());
    // One handle per live object: reuse the cached one when it still follows this object's life.
    lua_rawgeti(L, LUA_REGISTRYINDEX, runtime.handleCacheRef);
    lua_pushlightuserdata(L, &object);
    lua_rawget(L, -2);
    if (Handle* cached = Handle::at(L, -1); cached && cached->life() == object.lifeToken()) {
        // A class bound on its first require after the handle was made (a component added before
        // its type was required): the handle shows the object through it from now on.
        if (&cached->klass() != klass && klass->derivesFrom(cached->klass().typeKey)) {
            cached->narrowTo(*klass, klass->fromObject(&object));
            lua_rawgeti(L, LUA_REGISTRYINDEX, klass->tableRef);
            lua_setmetatable(L, -2);
        }
        lua_remove(L, -2);
        return cached;
    }
    lua_pop(L, 1);
    Handle* handle = Handle::push(L, *klass, klass->fromObject(&object), nullptr, object.lifeToken());
    lua_pushlightuserdata(L, &object);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
    return handle;
}

} // namespace

void pushEngineObject(lua_State* L, engine::Object* object) {
    if (!object || !object->alive()) {
        lua_pushnil(L);
        return;
    }
    pushObjectHandle(L, *object);
}

void pushSharedEngineObject(lua_State* L, engine::Object* object, std::shared_ptr<void> owner) {
    if (!object || !object->alive()) {
        lua_pushnil(L);
        return;
    }
    // Works on a cached handle too, so one first pushed without an owner gains one here.
    pushObjectHandle(L, *object)->shareOwnership(std::move(owner));
}

namespace {

// Pushes the weak-valued table of the handles of a root plain class, made on first use.
void pushPlainHandles(lua_State* L, const ClassInfo& root) {
    if (root.plainHandlesRef == -1) {
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        // Weak values let unused handles be collected; strong ones would hold them, and the
        // objects they own, as long as the table lives.
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        root.plainHandlesRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, root.plainHandlesRef);
}

} // namespace

// One handle per live plain object too, so that handles compare and key tables as the object:
// the one made first is handed out again (shown through the more derived of the two classes,
// and sharing ownership when this push owns). A handle that owns its object keeps the address
// taken while it lives; one that does not may outlive its object, and a later object at that
// address then takes it over, which is what a fresh handle would be.
void pushPlainObject(lua_State* L, const void* key, void* object, std::shared_ptr<void> owner) {
    const ClassInfo* klass = Runtime::of(L).classOf(key);
    if (!klass) throw Error("the class of this object is not bound");
    void* rootObject = object;
    // A base may sit at another address inside the object, so the key is the address as the root
    // class, the same whichever class the object is pushed as.
    const ClassInfo& root = klass->root(rootObject);
    pushPlainHandles(L, root);
    lua_pushlightuserdata(L, rootObject);
    lua_rawget(L, -2);
    Handle* cached = Handle::at(L, -1);
    // Cached as a base and now pushed as a subclass: the handle's class and its metatable must
    // change together. A handle already of this class or a subclass matches neither branch and is
    // used as it is.
    if (cached && klass->derivesFrom(cached->klass().typeKey) && cached->klass().typeKey != key) {
        cached->narrowTo(*klass, object);
        lua_rawgeti(L, LUA_REGISTRYINDEX, klass->tableRef);
        lua_setmetatable(L, -2);
    } else if (!cached || !cached->klass().derivesFrom(key)) {
        // Nothing usable is cached, or its class is on another branch of the tree, so a new handle
        // takes the entry.
        lua_pop(L, 1);
        Handle::push(L, *klass, object, nullptr, nullptr);
        lua_pushlightuserdata(L, rootObject);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
        cached = Handle::at(L, -1);
    }
    if (owner) cached->shareOwnership(std::move(owner));
    lua_remove(L, -2);
}

void* objectAt(lua_State* L, int index, const void* key) {
    const Handle* handle = Handle::at(L, index);
    return handle ? handle->as(key) : nullptr;
}

void* checkObject(lua_State* L, int index, const void* key, bool allowNil) {
    if (const Handle* handle = Handle::at(L, index)) {
        if (void* object = handle->object()) {
            if (void* asKey = handle->klass().castTo(object, key)) return asKey;
        } else if (allowNil && handle->klass().derivesFrom(key)) {
            return nullptr;  // a destroyed object counts as missing
        }
    } else if (allowNil && lua_isnoneornil(L, index)) {
        return nullptr;
    }
    throwArgError(L, index, Runtime::of(L).nameOf(key, "object"));
}

bool isObject(lua_State* L, int index, const void* key, bool allowNil) {
    if (lua_isnoneornil(L, index)) return allowNil;
    const Handle* handle = Handle::at(L, index);
    // Looks at the class only, so a destroyed object still matches; checkObject deals with whether
    // it is alive.
    return handle && handle->klass().derivesFrom(key);
}

std::string notKeptMessage(lua_State* L, const void* key, const std::string& name) {
    return "the " + Runtime::of(L).nameOf(key, "object") + " " + name + " is held by nobody and cannot be kept";
}

std::shared_ptr<void> ownerAt(lua_State* L, int index) {
    const Handle* handle = Handle::at(L, index);
    return handle ? handle->owner() : nullptr;
}

// ---- delegates ----

const DelegateKind* findDelegateKind(lua_State* L, std::type_index type) { return Runtime::of(L).delegateKind(type); }

const DelegateKind& delegateKindOf(lua_State* L, std::type_index type, const char* cppName) {
    if (const DelegateKind* kind = findDelegateKind(L, type)) return *kind;
    throw Error(DelegateFactory::notRegisteredMessage(cppName));
}

const engine::DelegateParts* delegateAt(lua_State* L, int index, const DelegateKind& kind) {
    const Handle* handle = Handle::at(L, index);
    // Compares the class itself, so a handle of another delegate kind gives null. The pointer
    // returned is into what the handle holds.
    if (!handle || &handle->klass() != kind.klass()) return nullptr;
    return static_cast<const engine::DelegateParts*>(handle->object());
}

LuaPartCall::LuaPartCall(const LuaCallTarget& target, int argCount)
    : frame_(target.function, argCount + (target.self.valid() ? 1 : 0)), argCount_(argCount) {
    // Self goes on before the other arguments and becomes Lua argument 1, so 2 arguments with a
    // self make a call with 3.
    if (target.self.valid()) {
        target.self.push(frame_.L());
        ++argCount_;
    }
}

engine::DelegateParts makeLuaParts(LuaFunction function, LuaTable self, engine::DelegateParts::Invoker invoke) {
    // Taken first, because the function is moved into the call target below.
    auto identity = std::shared_ptr<const void>(function.slot());
    engine::DelegateParts parts;
    parts.add(std::make_shared<LuaCallTarget>(LuaCallTarget{std::move(function), std::move(self)}), invoke,
              std::move(identity));
    return parts;
}

void pushDelegate(lua_State* L, const DelegateKind& kind, engine::DelegateParts parts) {
    auto held = std::make_shared<engine::DelegateParts>(std::move(parts));
    // Read before held is moved away in the next call. Delegates skip the handle caches, so each
    // push makes a new handle.
    void* object = held.get();
    Handle::push(L, *kind.klass(), object, std::move(held), nullptr);
}

} // namespace lua
