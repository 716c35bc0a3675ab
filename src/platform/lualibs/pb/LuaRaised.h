#pragma once
#include <lua.hpp>

#include <exception>

namespace pb {

// A Lua error raised by a script function that a library function called (a hook), carried
// across C++ frames as an exception. The error value itself waits in the registry, so that
// LuaEntry raises that very value again (a table stays a table) once the C++ frames are gone.
class LuaRaised : public std::exception {
public:
    const char* what() const noexcept override { return "Lua error in a called function"; }

    // Calls the function below the `nargs` arguments on the stack in protected mode; on an error
    // keeps the error value and throws LuaRaised.
    static void call(lua_State* L, int nargs, int nresults);
    // Pushes the kept error value and forgets it.
    static void pushError(lua_State* L);
};

} // namespace pb
