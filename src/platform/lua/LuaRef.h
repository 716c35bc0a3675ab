#pragma once
#include <memory>

#include "platform/lua/Runtime.h"

struct lua_State;

namespace lua {

// A registry reference to a Lua value, owned by the framework object that stores it. Copies
// share the reference; it is freed (at the runtime's next collection) when the last copy is
// released or destroyed. An empty or released reference, or one whose state is gone, counts as
// absent. Safe to destroy after the state is gone. Main thread only.
class LuaRef {
public:
    LuaRef() = default;
    explicit LuaRef(std::shared_ptr<RefSlot> slot) : slot_(std::move(slot)) {}

    // Present: set, not released, and its state still open.
    bool valid() const { return slot_ && slot_->runtime(); }
    explicit operator bool() const { return valid(); }
    bool released() const { return released_; }
    // Absent because its state was discarded (closed), not because a holder released it.
    bool orphaned() const { return slot_ && !slot_->runtime(); }
    // Drops this holder's share; from now on this reference counts as absent.
    void release() {
        slot_.reset();
        released_ = true;
    }
    // Pushes the value, or nil when absent.
    void push(lua_State* L) const;
    // The thread calls through this reference use (the main state, or the coroutine of the bound
    // call in progress), or nullptr when absent.
    lua_State* state() const;
    // What makes two references the same Lua value for delegate removal (shared function slots).
    const std::shared_ptr<RefSlot>& slot() const { return slot_; }
    friend bool operator==(const LuaRef& a, const LuaRef& b) { return a.slot_ == b.slot_; }

protected:
    std::shared_ptr<RefSlot> slot_;
    bool released_ = false;
};

} // namespace lua
