#pragma once
#include <string>

#include "platform/lua/ConvertFwd.h"
#include "platform/lua/LuaFunction.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/StackGuard.h"

namespace lua {

// A reference to a Lua table: read and write its fields. Absent references read nothing and
// refuse writes with lua::Error.
class LuaTable : public LuaRef {
public:
    using LuaRef::LuaRef;

    // The field converted to T (raw access, no metamethods).
    template <class T>
    T get(const std::string& key) const {
        lua_State* L = stateOrThrow();
        const StackGuard guard(L, key);
        pushField(L, key);
        T value = lua::check<T>(L, -1);
        popField(L);
        return value;
    }
    template <class V>
    void set(const std::string& key, const V& value) const {
        lua_State* L = stateOrThrow();
        const StackGuard guard(L, key);
        lua::push(L, value);
        storeField(L, key);
    }
    // The function stored under `key`; absent when the field is not a function.
    LuaFunction getFunction(const std::string& key) const;
    // Calls the table itself (its "__call"), with the arguments; results dropped.
    template <class... A>
    void callSelf(const A&... args) const {
        asFunction().call(args...);
    }

private:
    lua_State* stateOrThrow() const;  // the state, or throws when absent
    void pushField(lua_State* L, const std::string& key) const;  // pushes the table, then the field
    static void popField(lua_State* L);                            // pops what pushField pushed
    void storeField(lua_State* L, const std::string& key) const;  // pops the value
    LuaFunction asFunction() const;
};

} // namespace lua
