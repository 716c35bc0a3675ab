#pragma once
#include <string>

struct lua_State;

namespace lua {

// Checks on scope exit that the Lua stack top is where it was at construction; a slip is logged at
// error level and counted (tests read mismatches()). It does not repair the stack: see StackRestore.
class StackGuard {
public:
    explicit StackGuard(lua_State* L, std::string what = {});
    ~StackGuard();
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

    bool balanced() const;
    int entryTop() const { return top_; }
    // Stack slips seen by every guard since the program started (a test counter).
    static int mismatches();

private:
    lua_State* L_;
    int top_;
    std::string what_;
};

} // namespace lua
