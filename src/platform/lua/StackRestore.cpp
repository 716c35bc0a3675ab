/*
 * Records the Lua stack top and sets it back on destruction.
 */
#include "platform/lua/StackRestore.h"

#include <lua.hpp>

namespace lua {

StackRestore::StackRestore(lua_State* L) : L_(L), top_(lua_gettop(L)) {}

StackRestore::~StackRestore() { lua_settop(L_, top_); }

} // namespace lua
