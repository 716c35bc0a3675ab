/*
 * Turns the default texts of a schema into Lua values and gathers them in one table per message
 * type. pushTable asks pushField for each field that can show a default, and pushField hands
 * numeric texts to pushNumberText and enums to pushEnumDefault. These three push exactly one value
 * when they return true and nothing when they return false, and the stack handling in pushTable
 * depends on that. Finished tables are kept in the state's table of defaults, so later calls for
 * the same type return the same table.
 */
#include "platform/lualibs/pb/DefaultValues.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/lualibs/pb/LuaInteger.h"
#include "platform/lualibs/pb/PbStateWrap.h"

namespace pb {

namespace {

// The whole text as a number of the field's kind; nothing when it does not read as one.
bool pushNumberText(lua_State* L, const std::string& text, FieldType kind, const PbOptions& options) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoull and strtoll report overflow only through errno and do not clear it, so an old
    // ERANGE would otherwise reject a good text.
    errno = 0;
    switch (kind) {
    case FieldType::Double:
    case FieldType::Float: {
        const double d = std::strtod(begin, &end);
        // Fails when no digits were read or when something follows the number, as in "1.5x".
        if (end == begin || *end != '\0') return false;
        // Going through float shows the value the field can really hold: 0.1 becomes about
        // 0.10000000149.
        lua_pushnumber(L, kind == FieldType::Float ? static_cast<float>(d) : d);
        return true;
    }
    case FieldType::Uint32:
    case FieldType::Fixed32:
    case FieldType::Uint64:
    case FieldType::Fixed64: {
        const unsigned long long u = std::strtoull(begin, &end, 10);
        // strtoull accepts a minus sign and wraps the value, so "-1" would read as
        // 18446744073709551615; the search for '-' rejects it.
        if (end == begin || *end != '\0' || errno == ERANGE || text.find('-') != std::string::npos) return false;
        const bool wide = kind == FieldType::Uint64 || kind == FieldType::Fixed64;
        if (!wide && u > UINT32_MAX) return false;
        wide ? LuaInteger::push(L, u, true, options.int64) : lua_pushnumber(L, static_cast<double>(u));
        return true;
    }
    default: {
        const long long s = std::strtoll(begin, &end, 10);
        if (end == begin || *end != '\0' || errno == ERANGE) return false;
        const bool wide = kind == FieldType::Int64 || kind == FieldType::Sint64 || kind == FieldType::Sfixed64;
        // "2147483648" parses as a 64-bit value but does not fit a 32-bit field, so it counts as
        // no default.
        if (!wide && (s < INT32_MIN || s > INT32_MAX)) return false;
        wide ? LuaInteger::push(L, static_cast<std::uint64_t>(s), false, options.int64)
             : lua_pushnumber(L, static_cast<double>(s));
        return true;
    }
    }
}

// Tries the value named by the default text first. Failing that, a proto2 field has no default,
// while a proto3 field takes the enum's value numbered 0.
bool pushEnumDefault(lua_State* L, const SchemaField& field, bool proto3, const PbOptions& options) {
    const SchemaType* e = field.refType();
    const SchemaField* value = nullptr;
    if (e != nullptr && field.defaultText) value = e->byName(*field.defaultText);
    if (value == nullptr && !proto3) return false;
    if (value == nullptr && e != nullptr) value = e->byNumber(0);
    // Without a matching enum value there is no name to give, so the number 0 is pushed even when
    // names are wanted.
    if (value == nullptr || options.enumAsValue) {
        lua_pushnumber(L, value == nullptr ? 0 : value->number);
    } else {
        lua_pushlstring(L, value->name.data(), value->name.size());
    }
    return true;
}

} // namespace

bool DefaultValues::pushField(lua_State* L, const SchemaField& field, bool proto3, const PbOptions& options) {
    const FieldType kind = field.kind();
    switch (kind) {
    case FieldType::Message:
    case FieldType::Group:
    case FieldType::None:
        return false;
    case FieldType::Enum:
        return pushEnumDefault(L, field, proto3, options);
    case FieldType::String:
    case FieldType::Bytes:
        if (field.defaultText) {
            lua_pushlstring(L, field.defaultText->data(), field.defaultText->size());
            return true;
        }
        if (!proto3) return false;
        lua_pushliteral(L, "");
        return true;
    case FieldType::Bool:
        if (field.defaultText && (*field.defaultText == "true" || *field.defaultText == "false")) {
            lua_pushboolean(L, *field.defaultText == "true");
            return true;
        }
        if (!proto3) return false;
        lua_pushboolean(L, 0);
        return true;
    case FieldType::Int64:
    case FieldType::Sint64:
    case FieldType::Sfixed64:
    case FieldType::Uint64:
    case FieldType::Fixed64:
        // A text that does not fit the field is treated as if absent: proto3 falls back to zero
        // and proto2 shows nothing.
        if (field.defaultText && pushNumberText(L, *field.defaultText, kind, options)) return true;
        if (!proto3) return false;
        LuaInteger::push(L, 0, kind == FieldType::Uint64 || kind == FieldType::Fixed64, options.int64);
        return true;
    default:
        if (field.defaultText && pushNumberText(L, *field.defaultText, kind, options)) return true;
        if (!proto3) return false;
        lua_pushnumber(L, 0);
        return true;
    }
}

void DefaultValues::pushTable(lua_State* L, PbState& state, int stateIndex, const SchemaType& type) {
    PbStateWrap::pushTable(L, stateIndex, PbStateWrap::Defaults);
    // The cache key is the address of the type's slot, so equal type names cannot collide and no
    // string is built.
    lua_pushlightuserdata(L, const_cast<TypeSlot*>(type.slot()));
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // The extra slot is for __index.
    lua_createtable(L, 0, static_cast<int>(type.fields().size()) + 1);
    for (const SchemaField& field : type.fields()) {
        // For these fields absence has a meaning of its own, and a default would make an unset
        // field look set.
        if (field.repeated || field.oneof != 0 || field.proto3Optional) continue;
        if (!pushField(L, field, type.proto3(), state.options())) continue;
        lua_pushlstring(L, field.name.data(), field.name.size());
        // The value was pushed before its name, but lua_rawset wants the key below the value.
        lua_insert(L, -2);
        lua_rawset(L, -3);
    }
    // Set after the fields, so that a field called __index cannot take its place.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, const_cast<TypeSlot*>(type.slot()));
    lua_pushvalue(L, -2);
    // The stack is now cache, table, key, table, so -4 is the cache. Removing the cache afterwards
    // leaves just the new table.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

} // namespace pb
