#include "platform/lua/Handle.h"

#include <lua.hpp>

#include <new>
#include <string>

#include "platform/lua/Runtime.h"

namespace lua {

Handle* Handle::at(lua_State* L, int index) {
    // A userdata first (lua_objlen would turn a number into a string; a light userdata has no
    // length), then the size: a foreign userdata of another size is never read.
    void* memory = lua_touserdata(L, index);
    if (!memory || lua_objlen(L, index) != sizeof(Handle)) return nullptr;
    auto* handle = static_cast<Handle*>(memory);
    return handle->magic_ == Magic ? handle : nullptr;
}

Handle* Handle::push(lua_State* L, const ClassInfo& klass, void* object, std::shared_ptr<void> owner,
                     std::shared_ptr<engine::Object*> life) {
    void* memory = lua_newuserdata(L, sizeof(Handle));
    auto* handle = new (memory) Handle(&klass, object, std::move(owner), std::move(life));
    lua_rawgeti(L, LUA_REGISTRYINDEX, klass.tableRef);
    lua_setmetatable(L, -2);
    return handle;
}

const void* Handle::identity() const {
    if (life_) return life_.get();
    void* root = object_;
    klass_->root(root);
    return root;
}

int Handle::collect(lua_State* L) {
    if (Handle* handle = at(L, 1)) {
        handle->~Handle();
        handle->magic_ = 0;
    }
    return 0;
}

int Handle::equal(lua_State* L) {
    const Handle* a = at(L, 1);
    const Handle* b = at(L, 2);
    lua_pushboolean(L, a && b && a->identity() == b->identity());
    return 1;
}

int Handle::text(lua_State* L) {
    const Handle* handle = at(L, 1);
    if (!handle) {
        lua_pushstring(L, "userdata");
        return 1;
    }
    if (!handle->alive()) {
        lua_pushstring(L, "null");
        return 1;
    }
    // A failing text form is shown as its message rather than raised: tostring never fails.
    std::string out;
    try {
        out = handle->klass().toString ? handle->klass().toString(*handle) : handle->klass().name;
    } catch (const std::exception& e) {
        out = e.what();
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

} // namespace lua
