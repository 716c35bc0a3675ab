#include "platform/lualibs/pb/PbInfo.h"

#include <optional>
#include <string>

#include "platform/lualibs/pb/FieldTypes.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaInteger.h"
#include "platform/lualibs/pb/PbStateWrap.h"

namespace pb {

namespace {

// Gives nullptr for an unknown type. Popping the state does not end the type's life, as the box
// still refers to the state.
const SchemaType* typeArg(lua_State* L, const LuaArgs& args, int arg) {
    const std::string_view name = args.string(arg);
    PbState& state = PbStateWrap::pushCurrent(L, lua_upvalueindex(1));
    const SchemaType* type = PbStateWrap::findType(state, name);
    lua_pop(L, 1);
    return type;
}

void pushString(lua_State* L, const std::string& s) { lua_pushlstring(L, s.data(), s.size()); }

// ---- rows for iterators ----

// Iterators walk an array of rows (each an array of values) kept as their upvalue.
int rowsNext(lua_State* L) {
    const auto next = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2))) + 1;
    lua_pushinteger(L, next);
    lua_replace(L, lua_upvalueindex(2));
    lua_rawgeti(L, lua_upvalueindex(1), next);
    if (lua_isnil(L, -1)) return 1;  // the nil that ends the iteration
    const int row = lua_gettop(L);
    lua_getfield(L, row, "n");
    const auto count = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    for (int i = 1; i <= count; ++i) lua_rawgeti(L, row, i);
    return count;
}

// Turns the values above `base` into one row appended to the table at `rows`. The row keeps its
// count in "n", as values may be nil.
void appendRow(lua_State* L, int rows, int base) {
    // With `base` at 2 and five values at 3 to 7, count is 5; the new table goes in at 3 and moves
    // the values to 4 to 8.
    const int count = lua_gettop(L) - base;
    lua_createtable(L, count, 1);
    lua_insert(L, base + 1);
    // Runs downwards because lua_rawseti pops the top, which is the last value. A nil leaves no
    // entry, so the table's own length could not be relied on.
    for (int i = count; i >= 1; --i) lua_rawseti(L, base + 1, i);
    lua_pushinteger(L, count);
    lua_setfield(L, base + 1, "n");
    lua_rawseti(L, rows, static_cast<int>(lua_objlen(L, rows)) + 1);
}

// Returns the closure alone: rowsNext keeps its position in its upvalues and ignores the arguments
// a generic for passes.
int pushRowsIterator(lua_State* L, int rows) {
    lua_pushvalue(L, rows);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, rowsNext, 2);
    return 1;
}

// ---- types ----

int pushTypeInfo(lua_State* L, const SchemaType& type) {
    pushString(L, type.name());
    lua_pushlstring(L, type.basename().data(), type.basename().size());
    lua_pushstring(L, type.isMap() ? "map" : type.isEnum() ? "enum" : "message");
    return 3;
}

int types(lua_State* L) {
    PbState& state = PbStateWrap::pushCurrent(L, lua_upvalueindex(1));
    lua_newtable(L);
    const int rows = lua_gettop(L);
    // `rows` is also the base, since the pushed values lie directly above the table; appendRow
    // removes them again before the next round.
    for (const TypeSlot* slot : state.schemas().loaded()) {
        pushTypeInfo(L, *slot->type());
        appendRow(L, rows, rows);
    }
    return pushRowsIterator(L, rows);
}

int type(lua_State* L) {
    const LuaArgs args(L, "type");
    const SchemaType* t = typeArg(L, args, 1);
    if (t != nullptr) return pushTypeInfo(L, *t);
    lua_pushnil(L);
    return 1;
}

// ---- fields ----

// name, number, type ("int32", ".pkg.Msg"), default text (nil without one), label ("optional",
// "repeated" or "packed"), and for oneof members the oneof's name and 0-based index.
int pushFieldInfo(lua_State* L, const SchemaType& type, const SchemaField& field) {
    pushString(L, field.name);
    lua_pushnumber(L, field.number);
    // A reference whose type is not loaded resolves to nullptr; the name written in the field is
    // given instead.
    if (field.ref != nullptr) {
        const SchemaType* resolved = field.refType();
        pushString(L, resolved != nullptr ? resolved->name() : field.typeName);
    } else {
        const char* name = FieldTypes::name(field.type);
        lua_pushstring(L, name == nullptr ? "<unknown>" : name);
    }
    field.defaultText ? pushString(L, *field.defaultText) : lua_pushnil(L);
    lua_pushstring(L, !field.repeated ? "optional" : field.packed(type.proto3()) ? "packed" : "repeated");
    // `oneof` is 1-based with 0 for none, so a field with oneof 1 reads oneofs()[0] and reports
    // index 0.
    if (field.oneof == 0) return 5;
    pushString(L, type.oneofs()[static_cast<std::size_t>(field.oneof - 1)]);
    lua_pushnumber(L, field.oneof - 1);
    return 7;
}

int fields(lua_State* L) {
    const LuaArgs args(L, "fields");
    const SchemaType* t = typeArg(L, args, 1);
    lua_newtable(L);
    const int rows = lua_gettop(L);
    // An unknown type still gets an iterator, as a for loop would raise an error on calling nil.
    if (t != nullptr) {
        for (const SchemaField& field : t->fields()) {
            pushFieldInfo(L, *t, field);
            appendRow(L, rows, rows);
        }
    }
    return pushRowsIterator(L, rows);
}

// A field or enum value by name or by number; `byNumber` tells which. Numbers may come in any
// integer form ("#2" too): no name starts with a digit, a sign or "#".
const SchemaField* fieldArg(lua_State* L, const LuaArgs& args, const SchemaType& type, int arg, bool& byNumber) {
    byNumber = lua_type(L, arg) != LUA_TSTRING;
    if (byNumber) return type.byNumber(args.integer(arg, INT32_MIN, INT32_MAX));
    const std::string_view name = args.string(arg);
    if (const SchemaField* named = type.byName(name)) return named;
    const std::optional<LuaInteger::Value> number = LuaInteger::parse(name.data(), name.size());
    byNumber = number.has_value();
    if (!number || !number->within(INT32_MIN, INT32_MAX)) return nullptr;
    return type.byNumber(static_cast<std::int32_t>(number->bits()));
}

int field(lua_State* L) {
    const LuaArgs args(L, "field");
    const SchemaType* t = typeArg(L, args, 1);
    if (t == nullptr) return 0;
    bool byNumber = false;
    const SchemaField* f = fieldArg(L, args, *t, 2, byNumber);
    return f == nullptr ? 0 : pushFieldInfo(L, *t, *f);
}

// A name gives its number, a number its name; nothing when the type has no such value.
int enumValue(lua_State* L) {
    const LuaArgs args(L, "enum");
    const SchemaType* t = typeArg(L, args, 1);
    if (t == nullptr) return 0;
    bool byNumber = false;
    const SchemaField* f = fieldArg(L, args, *t, 2, byNumber);
    if (f == nullptr) return 0;
    if (byNumber) {
        pushString(L, f->name);
    } else {
        lua_pushnumber(L, f->number);
    }
    return 1;
}

// A pack letter gives its type's name, a type's name its letter; "!" for anything else.
int typefmt(lua_State* L) {
    const LuaArgs args(L, "typefmt");
    const std::string_view name = args.string(1);
    // A one-character argument is taken as a letter only; it is not tried as a type name.
    if (name.size() == 1) {
        const char* typeName = FieldTypes::name(FieldTypes::fromLetter(name.front()));
        lua_pushstring(L, typeName == nullptr ? "!" : typeName);
        return 1;
    }
    char letter = FieldTypes::letter(FieldTypes::fromName(name));
    if (letter == 0) {
        // Built-in names come first; only a name without a letter is searched among the loaded
        // types.
        if (const SchemaType* t = typeArg(L, args, 1)) letter = t->isEnum() ? 'v' : 'S';
    }
    if (letter == 0) {
        lua_pushliteral(L, "!");
    } else {
        lua_pushlstring(L, &letter, 1);
    }
    return 1;
}

} // namespace

// Both indexes must be absolute: the closure is on top when lua_setfield runs, so a relative
// module index would be off by one.
void PbInfo::addFunctions(lua_State* L, int moduleIndex, int boxIndex) {
    static const luaL_Reg kFunctions[] = {
        {"types", luaEntry<types>}, {"type", luaEntry<type>},       {"fields", luaEntry<fields>},
        {"field", luaEntry<field>}, {"enum", luaEntry<enumValue>}, {"typefmt", luaEntry<typefmt>},
        {nullptr, nullptr},
    };
    for (const luaL_Reg* f = kFunctions; f->name != nullptr; ++f) {
        lua_pushvalue(L, boxIndex);
        lua_pushcclosure(L, f->func, 1);
        lua_setfield(L, moduleIndex, f->name);
    }
}

} // namespace pb
