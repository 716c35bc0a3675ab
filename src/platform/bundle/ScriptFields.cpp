/*
 * Turns a Lua table on the stack into JSON by mutual recursion: the entry point checks the
 * outermost value, one helper walks a table's entries, and another converts a single entry and
 * goes back to the walker for nested tables. Assets don't go into the JSON: they are appended to
 * the caller's vector and the JSON gets their index, so the two results belong together. The
 * dotted path grows on the way down and serves the error text. A refusal throws from any depth,
 * and assets appended before it stay in the vector.
 */
#include "platform/bundle/ScriptFields.h"

#include <lua.hpp>

#include <cmath>
#include <stdexcept>

#include "platform/engine/Object.h"
#include "platform/lua/Convert.h"
#include "platform/lua/Runtime.h"
#include "platform/lua/StackGuard.h"

namespace bundle {

namespace {

// Nested deeper than this, a table is refused: no template nests so deep.
constexpr int kMaxDepth = 32;

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw std::runtime_error((path.empty() ? std::string("the fields") : "field \"" + path + "\"") + ": " + why);
}

std::string below(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// The fields of the value class at `index` (a Vector3, a Color), in order, or none.
const std::vector<const char*>* valueFields(lua_State* L, int index) {
    // Static because the caller gets a pointer into it. The order of the names here is the order
    // of the numbers in the JSON list.
    static const std::vector<std::pair<const char*, std::vector<const char*>>> classes = {
        {"Vector2", {"x", "y"}}, {"Vector3", {"x", "y", "z"}}, {"Vector4", {"x", "y", "z", "w"}},
        {"Color", {"r", "g", "b", "a"}}};
    // Without a metatable Lua pushes nothing, so this exit has nothing to pop; the later exits pop
    // the metatable.
    if (!lua_getmetatable(L, index)) return nullptr;
    const lua::Runtime& runtime = lua::Runtime::of(L);
    for (const auto& [name, fields] : classes) {
        // The match is by identity of the metatable, not by field names: a plain table with x and
        // y stays a table with named fields.
        lua_rawgeti(L, LUA_REGISTRYINDEX, runtime.valueClass(name));
        const bool same = lua_rawequal(L, -1, -2);
        lua_pop(L, 1);
        if (same) {
            lua_pop(L, 1);
            return &fields;
        }
    }
    lua_pop(L, 1);
    return nullptr;
}

} // namespace

nlohmann::json ScriptFields::read(lua_State* L, int index, std::vector<std::shared_ptr<Asset>>& held) {
    if (lua_isnoneornil(L, index)) return nlohmann::json::object();
    if (!lua_istable(L, index))
        throw std::runtime_error(std::string("the fields must be a table, not a ") + luaL_typename(L, index));
    // A negative index counts from the top and would point elsewhere once more values are pushed.
    // With 5 values on the stack, -1 becomes 5.
    const int at = index < 0 ? lua_gettop(L) + index + 1 : index;
    nlohmann::json fields = table(L, at, held, "", 0);
    // A list and a Vector3 given as the outermost value both come back as arrays and are refused
    // here; an empty table comes back as an empty object.
    if (!fields.is_object() && !fields.empty()) throw std::runtime_error("the fields must be named, not a list");
    return fields.is_object() ? fields : nlohmann::json::object();
}

nlohmann::json ScriptFields::value(lua_State* L, int index, std::vector<std::shared_ptr<Asset>>& held,
                                   const std::string& path, int depth) {
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return lua_toboolean(L, index) != 0;
    case LUA_TSTRING: {
        std::size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        return std::string(text, size);
    }
    case LUA_TNUMBER: {
        const double n = lua_tonumber(L, index);
        if (!std::isfinite(n)) refuse(path, "a number must be finite");
        // Whole numbers below 2^53 in size become JSON integers: 3.0 is written as 3, while 2.5
        // stays a double. The size is tested before the cast, which could otherwise overflow.
        if (n == std::floor(n) && std::fabs(n) < 9007199254740992.0) return static_cast<long long>(n);
        return n;
    }
    case LUA_TTABLE: return table(L, index, held, path, depth + 1);
    case LUA_TUSERDATA: {
        auto* object = lua::Convert<engine::Object*>::check(L, index);
        // The cast gives null for a null object too, so a destroyed object and an object of
        // another type share the refusal below.
        auto* asset = dynamic_cast<Asset*>(object);
        if (!asset)
            refuse(path, std::string("a ") + (object ? object->typeName() : "destroyed object") + " is no asset");
        // The new pointer shares ownership with the script's owner but points at the Asset. With
        // `held` empty before, the first asset becomes {"held": 0}; an asset met twice gets two
        // entries.
        held.push_back(std::shared_ptr<Asset>(lua::ownerAt(L, index), asset));
        return nlohmann::json{{"held", held.size() - 1}};
    }
    default: refuse(path, std::string("a ") + luaL_typename(L, index) + " has no place in fields");
    }
}

nlohmann::json ScriptFields::table(lua_State* L, int index, std::vector<std::shared_ptr<Asset>>& held,
                                   const std::string& path, int depth) {
    // The outermost table has depth 0, so 32 levels below it pass and the next is refused. This
    // also ends the recursion for a table that contains itself.
    if (depth > kMaxDepth) refuse(path, "tables nest too deep");
    const lua::StackGuard guard(L, "reading component fields");
    if (const auto* fields = valueFields(L, index)) {
        nlohmann::json list = nlohmann::json::array();
        for (const char* f : *fields) {
            lua_getfield(L, index, f);
            list.push_back(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        return list;
    }
    const std::size_t count = lua_objlen(L, index);
    nlohmann::json named = nlohmann::json::object();
    nlohmann::json list = nlohmann::json::array();
    std::size_t positions = 0;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        const int v = lua_gettop(L);
        // The type is tested before lua_tostring, which would turn a number key into a string in
        // place and confuse lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) {
            const std::string key = lua_tostring(L, -2);
            named[key] = value(L, v, held, below(path, key), depth);
        } else if (lua_type(L, -2) == LUA_TNUMBER) {
            // Number keys are just counted in this pass, since lua_next promises no order; the
            // items are read by position further down.
            ++positions;
        } else {
            refuse(path, "a table's keys must be names or list positions");
        }
        // Drops the value and leaves the key, from which lua_next finds the next entry.
        lua_pop(L, 1);
    }
    // A key such as 1.5 or 0 adds to the count but not to the length: a table holding just [1.5]
    // has one position and length 0, and is refused.
    if (positions != count) refuse(path, "a list's positions must run from 1 without gaps");
    for (std::size_t i = 1; i <= count; ++i) {
        lua_rawgeti(L, index, static_cast<int>(i));
        list.push_back(value(L, lua_gettop(L), held, below(path, std::to_string(i)), depth));
        lua_pop(L, 1);
    }
    if (!named.empty() && !list.empty()) refuse(path, "a table holds both list items and named fields");
    return named.empty() && !list.empty() ? list : named;
}

} // namespace bundle
