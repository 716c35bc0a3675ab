#pragma once
// Values scripts give by name from a table of the layer that binds them (a key, a mouse button):
//
//     struct KeyNames {
//         using Value = input::Key;
//         static constexpr const char* kind = "key";
//         static std::optional<Value> fromName(std::string_view name);
//         static std::string nameOf(Value v);
//         static std::optional<Value> fromNumber(int number);  // only where numbers stand for values too
//     };
//     .staticFunction("Held", [](engine::Engine& e, lua::Named<KeyNames> key) { ... key.value ... })
//
// A string is looked up by name; a whole number (where the table has numbers) by number. A word
// or number that names nothing is "{place}bad argument #1 to 'Held' (unknown key 'lefty')"; any
// other value "key name expected, got boolean". Pushed, a value is its name.
#include <lua.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "platform/lua/ConvertFwd.h"
#include "platform/lua/LuaError.h"

namespace lua {

template <class Names>
struct Named {
    typename Names::Value value;
};

template <class Names>
inline constexpr bool HasNumbers = requires(int n) {
    Names::fromNumber(n);
};

template <class Names>
struct Convert<Named<Names>> {
    static void push(lua_State* L, const Named<Names>& v) {
        const std::string name = Names::nameOf(v.value);
        lua_pushlstring(L, name.data(), name.size());
    }
    static Named<Names> check(lua_State* L, int i) {
        if (lua_type(L, i) == LUA_TSTRING) {
            std::size_t size = 0;
            const char* text = lua_tolstring(L, i, &size);
            if (auto v = Names::fromName(std::string_view(text, size))) return {*v};
            throwUnknownName(L, i, Names::kind, std::string(text, size));
        }
        if constexpr (HasNumbers<Names>) {
            if (lua_type(L, i) == LUA_TNUMBER) {
                const lua_Number n = lua_tonumber(L, i);
                const bool whole = std::floor(n) == n && std::fabs(n) < 1e9;
                if (whole) {
                    if (auto v = Names::fromNumber(static_cast<int>(n))) return {*v};
                }
                lua_pushvalue(L, i);
                const std::string text = lua_tostring(L, -1);
                lua_pop(L, 1);
                throwUnknownName(L, i, Names::kind, text);
            }
        }
        throwArgError(L, i, std::string(Names::kind) + " name");
    }
    static bool is(lua_State* L, int i) {
        if constexpr (HasNumbers<Names>) {
            if (lua_type(L, i) == LUA_TNUMBER) return true;
        }
        return lua_type(L, i) == LUA_TSTRING;
    }
};

} // namespace lua
