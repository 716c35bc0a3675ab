#pragma once
// Stack discipline at the boundaries between the framework and Lua: every bound function leaves
// exactly its results above its arguments, every call into Lua leaves the stack as it found it.
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace lua {

// Whether this build checks that discipline (debug and test builds define GC_LUA_STACK_CHECKS).
#ifdef GC_LUA_STACK_CHECKS
inline constexpr bool StackChecks = true;
#else
inline constexpr bool StackChecks = false;
#endif

// Reports a stack slip at `what` and stops the program: a slip is a framework bug, and a build
// that checks must not run on past it (a test that runs into one fails).
[[noreturn, gnu::cold, gnu::noinline]] inline void stackSlip(std::string_view what, int top, int expected) {
    std::fprintf(stderr, "Lua stack not balanced after %.*s: top %d, expected %d\n", static_cast<int>(what.size()),
                 what.data(), top, expected);
    std::fflush(stderr);
    std::abort();
}

// A scope that must leave the Lua stack as it found it. Left normally with another top, builds
// that check stop (stackSlip); other builds put the top back. Left by a C++ exception, the top is
// put back: what the scope pushed before it failed is cleanup, not a slip. (A Lua error must not
// cross the scope: guard protected calls only.)
class StackGuard {
public:
    StackGuard(lua_State* L, std::string_view what) : L_(L), top_(lua_gettop(L)), what_(what) {}
    ~StackGuard() {
        const int top = lua_gettop(L_);
        if (top == top_) return;
        if (StackChecks && !unwinding()) stackSlip(what_, top, top_);
        lua_settop(L_, top_);
    }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

    int top() const { return top_; }
    // Whether a C++ exception is on its way through (asked only once the top is off: a guard made
    // while another exception unwinds counts its own normal end as unwinding too).
    static bool unwinding() { return std::uncaught_exceptions() > 0; }

private:
    lua_State* L_;
    int top_;
    std::string_view what_;
};

} // namespace lua
