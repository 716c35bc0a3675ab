/*
 * Exposes the script-loading settings to Lua as static properties of one class, each reading and
 * writing the running engine's values through its accessor.
 */
#include "startup/LuaConstWrap.h"

#include "platform/lua/ClassBinder.h"
#include "startup/LuaConst.h"

namespace {

// A read-write static property over one of LuaConst's fields.
template <class T>
void field(lua::ClassBinder<LuaConst>& binder, const char* name, T& (*slot)()) {
    // The accessor is called on each access, so no address of a setting is stored. The getter
    // returns a copy, so changes go through the setter.
    binder.staticProperty(name, [slot] { return slot(); }, [slot](T value) { slot() = std::move(value); });
}

} // namespace

void LuaConstWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<LuaConst> c(binder, "LuaConst");
    field(c, "luaDir", &LuaConst::luaDir);
    field(c, "bindkitDir", &LuaConst::bindkitDir);
    field(c, "protoFileDir", &LuaConst::protoFileDir);
    field(c, "zip", &LuaConst::zip);
    field(c, "osDir", &LuaConst::osDir);
    field(c, "luaResDir", &LuaConst::luaResDir);
    field(c, "zbsDir", &LuaConst::zbsDir);
    field(c, "openLuaSocket", &LuaConst::openLuaSocket);
    field(c, "openLuaDebugger", &LuaConst::openLuaDebugger);
}
