/*
 * Reads a Lua thread's frames and values into the protocol's JSON and runs expressions and
 * breakpoint conditions as if they stood in a frame. reset() chooses the thread and the level that
 * counts as frame 1, and must come before frames are read. Scopes and tables are handed out as
 * numbers that index references_; the tables behind them are anchored in the Lua registry until
 * the next reset(). Values are opened one level at a time, so tables that contain themselves cause
 * no endless walk. The Lua stack is put back to its height after each inspection, since a script
 * is still running on it.
 */
#include "platform/debugger/StackReader.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/debugger/Breakpoints.h"

namespace debugger {

using nlohmann::json;

namespace {

constexpr std::size_t kLongestText = 500;
// Bounds both the counting in describe() and the listing in fieldsOf(), so that a huge table can't
// hold up the answer.
constexpr std::size_t kMostFields = 1000;
// Stack slots an inspection asks for beyond what it pushes itself.
constexpr int kRoom = 8;

// The limit counts bytes of the input, not the escapes added: 500 bytes are shown whole, and of
// 501 the first 500 are followed by an ellipsis. Line breaks are escaped to keep the value on one
// line.
std::string quoted(const char* text, std::size_t size) {
    std::string out = "\"";
    for (std::size_t i = 0; i < size && i < kLongestText; ++i) {
        const char c = text[i];
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + (size > kLongestText ? "…\"" : "\"");
}

std::string placeOfFunction(lua_State* L, int index) {
    lua_Debug ar;
    lua_pushvalue(L, index);
    // The ">" makes lua_getinfo take the function from the stack, so the copy pushed above needs
    // no pop.
    if (!lua_getinfo(L, ">S", &ar)) return "function";
    if (ar.what && std::string(ar.what) == "C") return "function [C]";
    return "function " + Breakpoints::scriptOfChunk(ar.source) + ":" + std::to_string(ar.linedefined);
}

// tostring of a bound object: the runtime's own __tostring, which never fails; still protected.
std::string textOfObject(lua_State* L, int index) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, index);
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    lua_insert(L, -2);
    // The type's name stands in when tostring fails or returns no string.
    std::string text = luaL_typename(L, -1);
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_isstring(L, -1)) text = lua_tostring(L, -1);
    lua_settop(L, top);
    return text;
}

// A value's text as a debugger shows it, without running the scripts' metamethods (bound objects
// excepted: their text is the framework's).
std::string describe(lua_State* L, int index) {
    // The pushes below would shift a relative index, so it is made absolute: with 5 values on the
    // stack, -1 becomes 5. Pseudo-indices such as the registry's are left alone.
    index = index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
    switch (lua_type(L, index)) {
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER: {
        char text[40];
        // The same format as Lua's own tostring, so 3.0 shows as 3 and 0.1 as 0.1.
        std::snprintf(text, sizeof text, "%.14g", lua_tonumber(L, index));
        return text;
    }
    case LUA_TSTRING: {
        std::size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        return quoted(text, size);
    }
    case LUA_TTABLE: {
        std::size_t fields = 0;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            lua_pop(L, 1);
            // A table of exactly 1000 fields is still counted in full; the 1001st ends the walk.
            // lua_next has not finished then, so its key must be popped by hand.
            if (++fields > kMostFields) {
                lua_pop(L, 1); // the key the count stopped at
                return "table (more than " + std::to_string(kMostFields) + " fields)";
            }
        }
        return "table (" + std::to_string(fields) + (fields == 1 ? " field)" : " fields)");
    }
    case LUA_TFUNCTION: return placeOfFunction(L, index);
    case LUA_TUSERDATA: return textOfObject(L, index);
    default: return luaL_typename(L, index);
    }
}

// Table fields in a stable order: numbers first by value, then the rest by name.
struct Field {
    // When this is false, number is 0 and has no part in the order.
    bool numeric;
    double number;
    std::string name;
    json variable;
};

} // namespace

StackReader::StackReader(const Breakpoints& files) : files_(files) {}

StackReader::~StackReader() { releaseReferences(); }

// The old references are released before the thread changes. Numbering then starts at 1 again, so
// numbers from an earlier stop must not be used any more.
void StackReader::reset(lua_State* L, int level) {
    releaseReferences();
    L_ = L;
    level_ = level;
}

void StackReader::forget() {
    references_.clear();
    refs_ = nullptr;
    L_ = nullptr;
}

void StackReader::releaseReferences() {
    if (refs_) {
        for (const Reference& r : references_) {
            // Locals and upvalues carry 0 here, as they are found by level and hold nothing in the
            // registry.
            if (r.valueRef > 0) luaL_unref(refs_, LUA_REGISTRYINDEX, r.valueRef);
        }
    }
    references_.clear();
    refs_ = nullptr;
}

int StackReader::addReference(Kind kind, int level, int valueRef) {
    references_.push_back({kind, level, valueRef});
    // The position plus one, because the protocol reads a variablesReference of 0 as "nothing to
    // open".
    return static_cast<int>(references_.size());
}

int StackReader::levelOf(int frameId) const {
    if (!L_ || frameId < 1) return -1;
    lua_Debug ar;
    // Frame ids start at 1 on the stopped level: for an error stopped at level 1, frame 1 is level
    // 1 and frame 3 is level 3.
    const int level = level_ + frameId - 1;
    return lua_getstack(L_, level, &ar) ? level : -1;
}

// ---- the stack ----

json StackReader::stackFrames(int startFrame, int levels) const {
    json frames = json::array();
    int total = 0;
    if (!L_) return {{"stackFrames", frames}, {"totalFrames", 0}};
    lua_Debug ar;
    // Walks the whole stack even when a part is asked for, since the total is reported too. With
    // startFrame 20 and levels 20 it lists i from 20 to 39; levels 0 lists everything from
    // startFrame on.
    for (int i = 0; lua_getstack(L_, level_ + i, &ar); ++i) {
        ++total;
        if (i < startFrame || (levels > 0 && i >= startFrame + levels)) continue;
        lua_getinfo(L_, "Snl", &ar);
        const std::string what = ar.what ? ar.what : "";
        std::string name = ar.name ? ar.name : (what == "main" ? "main chunk" : "function");
        // Lua gives -1 as the current line of a C function, which is raised to 0 here.
        json frame = {{"id", i + 1}, {"line", std::max(ar.currentline, 0)}, {"column", 1}};
        if (what == "C") {
            frame["name"] = "[C] " + name;
            frame["presentationHint"] = "subtle";
        } else {
            const std::string script = Breakpoints::scriptOfChunk(ar.source);
            frame["name"] = name;
            json source = {{"name", std::filesystem::path(script).filename().string() + ".lua"}};
            const std::string file = files_.fileOf(script);
            std::error_code ec;
            // A chunk of no file (the runtime's own, a string) is shown by name only.
            if (ar.source && ar.source[0] == '@' && std::filesystem::exists(file, ec)) {
                source["path"] = file;
            } else {
                source["presentationHint"] = "deemphasize";
            }
            frame["source"] = source;
        }
        frames.push_back(frame);
    }
    return {{"stackFrames", frames}, {"totalFrames", total}};
}

std::optional<json> StackReader::scopes(int frameId) {
    const int level = levelOf(frameId);
    if (level < 0) return std::nullopt;
    if (!lua_checkstack(L_, kRoom)) return std::nullopt;
    lua_Debug ar;
    lua_getstack(L_, level, &ar);
    lua_getinfo(L_, "f", &ar);
    // In Lua 5.1 each function has its own environment, so the globals shown are those of this
    // frame's function and not simply the state's. luaL_ref pops the table and keeps it reachable;
    // the pop below it removes the function.
    lua_getfenv(L_, -1);
    const int globals = luaL_ref(L_, LUA_REGISTRYINDEX);
    refs_ = L_;
    lua_pop(L_, 1);
    // Only the globals are held here. Locals and upvalues are read when the client opens them,
    // from the level stored in their reference.
    return json{
        {"scopes",
         {{{"name", "Locals"},
           {"presentationHint", "locals"},
           {"expensive", false},
           {"variablesReference", addReference(Kind::Locals, level, 0)}},
          {{"name", "Upvalues"}, {"expensive", false}, {"variablesReference", addReference(Kind::Upvalues, level, 0)}},
          {{"name", "Globals"},
           {"expensive", true},
           {"variablesReference", addReference(Kind::Globals, level, globals)}}}}};
}

std::optional<json> StackReader::variables(int reference) {
    if (!L_ || reference < 1 || static_cast<std::size_t>(reference) > references_.size()) return std::nullopt;
    if (!lua_checkstack(L_, kRoom)) return std::nullopt;
    // Copied, not referred to: listing the values adds new references, and the growing vector may
    // move its elements.
    const Reference r = references_[static_cast<std::size_t>(reference) - 1];
    json list;
    switch (r.kind) {
    case Kind::Locals: list = localsOf(r.level); break;
    case Kind::Upvalues: list = upvaluesOf(r.level); break;
    case Kind::Globals:
    case Kind::Value:
        lua_rawgeti(L_, LUA_REGISTRYINDEX, r.valueRef);
        // The index is absolute because fieldsOf() pushes keys and values above the table.
        list = lua_istable(L_, -1) ? fieldsOf(lua_gettop(L_)) : json::array();
        lua_pop(L_, 1);
        break;
    }
    return json{{"variables", list}};
}

json StackReader::variable(lua_State* S, const std::string& name, int index) {
    index = index < 0 ? lua_gettop(S) + index + 1 : index;
    int reference = 0;
    if (lua_istable(S, index)) {
        // luaL_ref pops what it anchors, so it gets a copy and the caller's value stays in place.
        // Values other than tables keep reference 0 and can't be opened.
        lua_pushvalue(S, index);
        reference = addReference(Kind::Value, 0, luaL_ref(S, LUA_REGISTRYINDEX));
        refs_ = S;
    }
    return {{"name", name},
            {"value", describe(S, index)},
            {"type", luaL_typename(S, index)},
            {"variablesReference", reference}};
}

json StackReader::localsOf(int level) {
    json list = json::array();
    lua_Debug ar;
    if (!lua_getstack(L_, level, &ar)) return list;
    for (int i = 1;; ++i) {
        const char* name = lua_getlocal(L_, &ar, i);
        // Each call pushes the value along with its name, hence the pop in every round. A local
        // hidden by a later one of the same name is still listed.
        if (!name) break;
        // Names in parentheses are the compiler's temporaries.
        if (name[0] != '(') list.push_back(variable(L_, name, -1));
        lua_pop(L_, 1);
    }
    return list;
}

json StackReader::upvaluesOf(int level) {
    json list = json::array();
    lua_Debug ar;
    if (!lua_getstack(L_, level, &ar)) return list;
    lua_getinfo(L_, "f", &ar);
    for (int i = 1;; ++i) {
        const char* name = lua_getupvalue(L_, -1, i);
        if (!name) break;
        // The upvalues of C functions have empty names, so they are shown by number, the first as
        // [1].
        list.push_back(variable(L_, name[0] ? name : "[" + std::to_string(i) + "]", -1));
        lua_pop(L_, 1);
    }
    lua_pop(L_, 1);
    return list;
}

json StackReader::fieldsOf(int tableIndex) {
    std::vector<Field> fields;
    lua_pushnil(L_);
    while (lua_next(L_, tableIndex) != 0) {
        // The limit applies in the order lua_next visits, before sorting, so a larger table shows
        // some 1000 of its fields and not its lowest keys. Both value and key are popped because
        // the walk is cut short.
        if (fields.size() >= kMostFields) {
            lua_pop(L_, 2);
            break;
        }
        Field f;
        f.numeric = lua_type(L_, -2) == LUA_TNUMBER;
        f.number = f.numeric ? lua_tonumber(L_, -2) : 0;
        // Only real strings go through lua_tostring: it would convert a number key in place, and
        // lua_next would then lose its way.
        f.name = lua_type(L_, -2) == LUA_TSTRING ? lua_tostring(L_, -2) : "[" + describe(L_, -2) + "]";
        f.variable = variable(L_, f.name, -1);
        fields.push_back(std::move(f));
        lua_pop(L_, 1);
    }
    // The keys 10, "a" and 2 come out as [2], [10], a. Keys of other types, such as [true], are
    // sorted among the names.
    std::sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) {
        if (a.numeric != b.numeric) return a.numeric;
        return a.numeric ? a.number < b.number : a.name < b.name;
    });
    json list = json::array();
    for (Field& f : fields) list.push_back(std::move(f.variable));
    return list;
}

// ---- expressions ----

void StackReader::pushEnvironment(lua_State* E, int level) {
    // Leaves one table on top of E, ready for lua_setfenv. It holds copies of the frame's values,
    // so assigning to a copied name changes this table and not the script's variable.
    lua_newtable(E);
    const int env = lua_gettop(E);
    lua_Debug ar;
    if (level >= 0 && L_ && lua_getstack(L_, level, &ar)) {
        lua_getinfo(L_, "f", &ar);
        const int function = lua_gettop(L_);
        for (int i = 1;; ++i) {
            const char* name = lua_getupvalue(L_, function, i);
            if (!name) break;
            if (!name[0]) {
                lua_pop(L_, 1);
                continue;
            }
            const std::string key = name;
            // The values are read on the stopped thread but the table lives on E, so each one is
            // moved across. When both are the same thread, lua_xmove does nothing and the value
            // already lies on top.
            lua_xmove(L_, E, 1);
            lua_setfield(E, env, key.c_str());
        }
        // E may be L_ itself: the function goes from under its globals before they move.
        lua_getfenv(L_, function);
        lua_remove(L_, function);
        lua_xmove(L_, E, 1);
        // Locals after upvalues: a local hides an upvalue of its name, as in the code.
        for (int i = 1;; ++i) {
            const char* name = lua_getlocal(L_, &ar, i);
            if (!name) break;
            if (name[0] == '(') {
                lua_pop(L_, 1);
                continue;
            }
            const std::string key = name;
            lua_xmove(L_, E, 1);
            lua_setfield(E, env, key.c_str());
        }
    } else {
        lua_pushvalue(E, LUA_GLOBALSINDEX);
    }
    // What is neither local nor upvalue is the function's globals, read and written.
    lua_createtable(E, 0, 2);
    lua_pushvalue(E, -2);
    lua_setfield(E, -2, "__index");
    lua_pushvalue(E, -2);
    lua_setfield(E, -2, "__newindex");
    // The metatable is popped here and the globals below, which leaves the new table on top.
    lua_setmetatable(E, env);
    lua_pop(E, 1);
}

json StackReader::evaluate(lua_State* L, const std::string& expression, int frameId, std::string& error) {
    // Frame 0 stands for no frame, and level -1 then makes pushEnvironment() use the globals
    // alone. Other ids must name a frame of the current stop.
    const int level = frameId == 0 ? -1 : levelOf(frameId);
    if (frameId != 0 && level < 0) {
        error = "no frame " + std::to_string(frameId) + " while the scripts are stopped";
        return {};
    }
    if (!lua_checkstack(L, kRoom)) {
        error = "no room on the Lua stack";
        return {};
    }
    const int top = lua_gettop(L);
    // A thread that died of its error can run nothing: the expression runs on one of its own.
    lua_State* E = L;
    if (lua_status(L) != 0) {
        E = lua_newthread(L);
        if (!lua_checkstack(E, kRoom)) {
            lua_settop(L, top);
            error = "no room on the Lua stack";
            return {};
        }
    }
    const std::string asValue = "return " + expression;
    // Tried as an expression first: "x + 1" compiles with the return in front. "x = 1" does not,
    // so it is compiled again as a statement and gives nil.
    if (luaL_loadbuffer(E, asValue.data(), asValue.size(), "=evaluate") != 0) {
        lua_pop(E, 1);
        if (luaL_loadbuffer(E, expression.data(), expression.size(), "=evaluate") != 0) {
            error = lua_tostring(E, -1) ? lua_tostring(E, -1) : "does not compile";
            lua_settop(L, top);
            if (E != L) lua_settop(E, 0);
            return {};
        }
    }
    pushEnvironment(E, level);
    // The compiled chunk lies just beneath the table, which this call pops.
    lua_setfenv(E, -2);
    json result;
    if (lua_pcall(E, 0, 1, 0) != 0) {
        error = lua_tostring(E, -1) ? lua_tostring(E, -1) : "error object is not a string";
    } else {
        // The value lives on in the thread that outlasts the expression's own.
        lua_xmove(E, L, 1);
        // The name is not used; variable() is called for the text, the type and, for a table, a
        // reference that lets the client open the result.
        const json v = variable(L, "", -1);
        result = {{"result", v["value"]}, {"type", v["type"]}, {"variablesReference", v["variablesReference"]}};
    }
    if (E != L) lua_settop(E, 0);
    lua_settop(L, top);
    return result;
}

bool StackReader::holds(lua_State* L, const std::string& condition, std::string& error) {
    const int level = level_;
    // Here and on each error below the answer is true, so a condition that can't be judged stops
    // the scripts instead of being passed over silently.
    if (!lua_checkstack(L, kRoom)) return true;
    const int top = lua_gettop(L);
    // Only an expression will do, unlike in evaluate(): "x = 1" does not compile as a condition.
    const std::string chunk = "return " + condition;
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=condition") != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "does not compile";
        lua_settop(L, top);
        return true;
    }
    // Uses the level given to the last reset(), which must have named this same thread.
    pushEnvironment(L, level);
    lua_setfenv(L, -2);
    bool holds = true;
    if (lua_pcall(L, 0, 1, 0) != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "error object is not a string";
    } else {
        // Lua's own rule of truth: nil and false don't hold, while 0 and the empty string do.
        holds = lua_toboolean(L, -1) != 0;
    }
    lua_settop(L, top);
    return holds;
}

} // namespace debugger
