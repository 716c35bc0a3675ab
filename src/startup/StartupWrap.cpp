#include "startup/StartupWrap.h"

#include "platform/engine/Engine.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "startup/LuaConst.h"
#include "startup/Util.h"

namespace startup {

namespace {
// A static property that reads and writes one of the engine's LuaConst fields.
template <class T>
auto getter(T LuaConst::*field) {
    return [field](engine::Engine& e) { return LuaConst::of(e).*field; };
}
template <class T>
auto setter(T LuaConst::*field) {
    return [field](engine::Engine& e, T value) { LuaConst::of(e).*field = std::move(value); };
}
} // namespace

void StartupWrap::RegisterLuaConst(lua::Binder& binder) {
    lua::ClassBinder<LuaConst>(binder, "LuaConst")
        .staticProperty("luaDir", getter(&LuaConst::luaDir), setter(&LuaConst::luaDir))
        .staticProperty("bindkitDir", getter(&LuaConst::bindkitDir), setter(&LuaConst::bindkitDir))
        .staticProperty("protoFileDir", getter(&LuaConst::protoFileDir), setter(&LuaConst::protoFileDir))
        .staticProperty("zip", getter(&LuaConst::zip), setter(&LuaConst::zip))
        .staticProperty("osDir", getter(&LuaConst::osDir), setter(&LuaConst::osDir))
        .staticProperty("luaResDir", getter(&LuaConst::luaResDir), setter(&LuaConst::luaResDir))
        .staticProperty("zbsDir", getter(&LuaConst::zbsDir), setter(&LuaConst::zbsDir))
        .staticProperty("openLuaSocket", getter(&LuaConst::openLuaSocket), setter(&LuaConst::openLuaSocket))
        .staticProperty("openLuaDebugger", getter(&LuaConst::openLuaDebugger), setter(&LuaConst::openLuaDebugger));
}

// The path reaches fopen as a C string, which ends at the first NUL byte; the lambda makes
// lua::NulFreeString the argument type the binder converts to.
void StartupWrap::RegisterUtil(lua::Binder& binder) {
    lua::ClassBinder<Util>(binder, "Util")
        .staticFunction("md5file", [](lua::NulFreeString file) { return Util::md5file(file); })
        .staticFunction("ReStart", &Util::ReStart);
}

} // namespace startup
