#pragma once

struct lua_State;

namespace lua {

// Puts the Lua stack top back to where it was at construction, however the scope is left.
class StackRestore {
public:
    explicit StackRestore(lua_State* L);
    ~StackRestore();
    StackRestore(const StackRestore&) = delete;
    StackRestore& operator=(const StackRestore&) = delete;
    int top() const { return top_; }

private:
    lua_State* L_;
    int top_;
};

} // namespace lua
