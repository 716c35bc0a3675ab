/*
 * Compares the Lua stack top at destruction with the one recorded at construction, and on a
 * difference logs an error and adds to a counter shared by all guards. The stack itself is left
 * alone.
 */
#include "platform/lua/StackGuard.h"

#include <lua.hpp>

#include <atomic>

#include "platform/engine/Log.h"

namespace lua {

namespace {
std::atomic<int> slips{0};
}

StackGuard::StackGuard(lua_State* L, std::string what) : L_(L), top_(lua_gettop(L)), what_(std::move(what)) {}

StackGuard::~StackGuard() {
    if (balanced()) return;
    ++slips;
    engine::Log::error("Lua stack not balanced" + (what_.empty() ? std::string() : " after " + what_) + ": top " +
                       std::to_string(lua_gettop(L_)) + ", expected " + std::to_string(top_));
}

bool StackGuard::balanced() const { return lua_gettop(L_) == top_; }

int StackGuard::mismatches() { return slips.load(); }

} // namespace lua
