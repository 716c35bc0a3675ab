#pragma once
#include <lua.hpp>

#include <exception>
#include <new>

#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/LuaRaised.h"

namespace pb {

// The one way a library function is exposed to Lua: `Work` runs with C++ exceptions for its
// failures; their text (or the Lua error value a called hook raised) is pushed while the
// exception is alive, and lua_error is raised only after the try block is left, from a frame
// that owns no C++ object, so no longjmp skips a destructor.
template <int (*Work)(lua_State*)>
int luaEntry(lua_State* L) {
    bool failed = false;
    try {
        return Work(L);
    } catch (const LuaFault& fault) {
        lua_pushstring(L, fault.what());
        failed = true;
    } catch (const LuaRaised&) {
        LuaRaised::pushError(L);
        failed = true;
    } catch (const std::bad_alloc&) {
        lua_pushliteral(L, "not enough memory");
        failed = true;
    } catch (const std::exception& other) {
        lua_pushstring(L, other.what());
        failed = true;
    }
    return failed ? lua_error(L) : 0;
}

} // namespace pb
