// The `pb` module: schemas, encode and decode of messages from Lua tables.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/engine/FileSystem.h"
#include "platform/lualibs/pb/LuaArgs.h"
#include "platform/lualibs/pb/LuaEntry.h"
#include "platform/lualibs/pb/LuaFault.h"
#include "platform/lualibs/pb/LuaModule.h"
#include "platform/lualibs/pb/MessageToTable.h"
#include "platform/lualibs/pb/PbOpeners.h"
#include "platform/lualibs/pb/SchemaRegistry.h"
#include "platform/lualibs/pb/SliceData.h"
#include "platform/lualibs/pb/TableToMessage.h"
#include "platform/lualibs/pb/WireScanner.h"

namespace gp = google::protobuf;

namespace pb {

namespace {

// ---- the state's schema registry ----

constexpr const char* kRegistryType = "pb.SchemaRegistry";
constexpr const char* kRegistryKey = "pb.registry";

using RegistryBox = std::unique_ptr<SchemaRegistry>;

int collectRegistry(lua_State* L) {
    auto* box = static_cast<RegistryBox*>(luaL_checkudata(L, 1, kRegistryType));
    box->~RegistryBox();
    return 0;
}

// Every state has its own registry, made by the opener and dropped with the state.
void createRegistry(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    const bool exists = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (exists) return;
    void* memory = lua_newuserdata(L, sizeof(RegistryBox));
    new (memory) RegistryBox(std::make_unique<SchemaRegistry>());
    if (luaL_newmetatable(L, kRegistryType) != 0) {
        lua_pushcfunction(L, collectRegistry);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kRegistryKey);
}

SchemaRegistry& registryOf(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kRegistryKey);
    auto* box = static_cast<RegistryBox*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (box == nullptr || !*box) throw LuaFault("pb: the library was not opened in this state");
    return **box;
}

const gp::Descriptor* messageType(lua_State* L, const LuaArgs& args, int arg) {
    const std::string_view name = args.string(arg);
    const gp::Descriptor* type = registryOf(L).findMessage(name);
    if (type == nullptr) args.fail(arg, "unknown message type '" + std::string(name) + "'");
    return type;
}

// ---- loading schemas ----

int pushLoadResult(lua_State* L, const SchemaRegistry::LoadResult& result, bool withPosition) {
    if (result.ok) {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushboolean(L, 0);
    if (withPosition) lua_pushnumber(L, static_cast<double>(result.faultPosition));
    lua_pushlstring(L, result.message.data(), result.message.size());
    return withPosition ? 3 : 2;
}

int load(lua_State* L) {
    const LuaArgs args(L, "pb.load");
    return pushLoadResult(L, registryOf(L).load(args.string(1)), true);
}

int loadfile(lua_State* L) {
    const LuaArgs args(L, "pb.loadfile");
    const std::string bytes = engine::FileSystem::readFile(std::string(args.string(1)));
    return pushLoadResult(L, registryOf(L).load(bytes), true);
}

// Without a name, the file is named after its text: loading the same text again replaces it,
// while two different texts stay two files.
std::string protoFileName(std::string_view text) {
    return "loadproto_" + std::to_string(std::hash<std::string_view>{}(text)) + ".proto";
}

int loadproto(lua_State* L) {
    const LuaArgs args(L, "pb.loadproto");
    const std::string_view text = args.string(1);
    const std::string name = args.isNone(2) ? protoFileName(text) : std::string(args.string(2));
    return pushLoadResult(L, registryOf(L).loadProto(text, name), false);
}

int clear(lua_State* L) {
    const LuaArgs args(L, "pb.clear");
    if (args.isNone(1)) {
        registryOf(L).clear();
    } else {
        registryOf(L).clear(args.string(1));
    }
    return 0;
}

// ---- encode and decode ----

int encode(lua_State* L) {
    const LuaArgs args(L, "pb.encode");
    const gp::Descriptor* type = messageType(L, args, 1);
    args.table(2);
    std::unique_ptr<gp::Message> message = registryOf(L).newMessage(type);
    try {
        TableToMessage(L).fill(2, *message);
    } catch (const LuaFault& fault) {
        throw LuaFault("pb.encode '" + type->full_name() + "': " + fault.what());
    }
    std::string bytes;
    message->SerializePartialToString(&bytes);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

// The bytes to decode: a string, or the unread part of a pb.slice.
std::string_view wireBytes(lua_State* L, const LuaArgs& args, int arg) {
    if (lua_type(L, arg) == LUA_TSTRING) return args.string(arg);
    if (const SliceData* slice = SliceData::test(L, arg)) return slice->unread();
    args.typeError(arg, "string or pb.slice");
}

int decode(lua_State* L) {
    const LuaArgs args(L, "pb.decode");
    const gp::Descriptor* type = messageType(L, args, 1);
    const std::string_view bytes = wireBytes(L, args, 2);
    if (!args.isNone(3)) args.table(3);
    std::unique_ptr<gp::Message> message = registryOf(L).newMessage(type);
    if (!message->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        const WireScanner::Fault fault = WireScanner::firstFault(type, bytes);
        throw LuaFault("pb.decode '" + type->full_name() + "': malformed data: " + fault.what);
    }
    lua_settop(L, 3);
    if (lua_isnil(L, 3)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, type->field_count());
    }
    MessageToTable(L).fill(*message, 3);
    return 1;
}

int defaults(lua_State* L) {
    const LuaArgs args(L, "pb.defaults");
    const gp::Descriptor* type = messageType(L, args, 1);
    if (!args.isNone(2)) args.table(2);
    lua_settop(L, 2);
    if (lua_isnil(L, 2)) {
        lua_pop(L, 1);
        lua_newtable(L);
    }
    MessageToTable decoder(L);
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        if (field->is_repeated() || field->real_containing_oneof() != nullptr ||
            field->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
            continue;
        }
        lua_pushlstring(L, field->name().data(), field->name().size());
        decoder.pushDefault(field);
        lua_rawset(L, 2);
    }
    return 1;
}

// ---- reflection ----

void pushTypeInfo(lua_State* L, const std::string& fullName, const std::string& name, bool isEnum) {
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_pushlstring(L, name.data(), name.size());
    lua_pushstring(L, isEnum ? "enum" : "message");
}

// Iterators walk an array of rows (each an array of values) kept as their upvalue.
int rowsNext(lua_State* L) {
    const auto next = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2))) + 1;
    lua_pushinteger(L, next);
    lua_replace(L, lua_upvalueindex(2));
    lua_rawgeti(L, lua_upvalueindex(1), next);
    if (lua_isnil(L, -1)) return 0;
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
    const int count = lua_gettop(L) - base;
    lua_createtable(L, count, 1);
    lua_insert(L, base + 1);
    for (int i = count; i >= 1; --i) lua_rawseti(L, base + 1, i);
    lua_pushinteger(L, count);
    lua_setfield(L, base + 1, "n");
    lua_rawseti(L, rows, static_cast<int>(lua_objlen(L, rows)) + 1);
}

int pushRowsIterator(lua_State* L, int rows) {
    lua_pushvalue(L, rows);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, rowsNext, 2);
    return 1;
}

int types(lua_State* L) {
    const std::vector<SchemaRegistry::TypeInfo> all = registryOf(L).types();
    lua_createtable(L, static_cast<int>(all.size()), 0);
    const int rows = lua_gettop(L);
    for (const SchemaRegistry::TypeInfo& info : all) {
        pushTypeInfo(L, info.fullName, info.name, info.isEnum);
        appendRow(L, rows, rows);
    }
    return pushRowsIterator(L, rows);
}

int type(lua_State* L) {
    const LuaArgs args(L, "pb.type");
    const std::string_view name = args.string(1);
    const SchemaRegistry& registry = registryOf(L);
    if (const gp::Descriptor* message = registry.findMessage(name)) {
        pushTypeInfo(L, "." + message->full_name(), message->name(), false);
        return 3;
    }
    if (const gp::EnumDescriptor* e = registry.findEnum(name)) {
        pushTypeInfo(L, "." + e->full_name(), e->name(), true);
        return 3;
    }
    lua_pushnil(L);
    return 1;
}

const char* fieldLabel(const gp::FieldDescriptor* field) {
    if (field->is_packed()) return "packed";
    if (field->is_repeated()) return "repeated";
    return field->is_required() ? "required" : "optional";
}

// name, number, type, default value (nil when the schema gives none), label, oneof name or nil.
int pushFieldInfo(lua_State* L, const gp::FieldDescriptor* field) {
    lua_pushlstring(L, field->name().data(), field->name().size());
    lua_pushnumber(L, field->number());
    if (field->message_type() != nullptr) {
        lua_pushstring(L, ("." + field->message_type()->full_name()).c_str());
    } else if (field->enum_type() != nullptr) {
        lua_pushstring(L, ("." + field->enum_type()->full_name()).c_str());
    } else {
        lua_pushstring(L, field->type_name());
    }
    if (field->has_default_value()) {
        MessageToTable(L).pushDefault(field);
    } else {
        lua_pushnil(L);
    }
    lua_pushstring(L, fieldLabel(field));
    if (const gp::OneofDescriptor* oneof = field->real_containing_oneof()) {
        lua_pushlstring(L, oneof->name().data(), oneof->name().size());
    } else {
        lua_pushnil(L);
    }
    return 6;
}

int fields(lua_State* L) {
    const LuaArgs args(L, "pb.fields");
    const std::string_view name = args.string(1);
    const SchemaRegistry& registry = registryOf(L);
    lua_newtable(L);
    const int rows = lua_gettop(L);
    if (const gp::Descriptor* message = registry.findMessage(name)) {
        for (int i = 0; i < message->field_count(); ++i) {
            pushFieldInfo(L, message->field(i));
            appendRow(L, rows, rows);
        }
    } else if (const gp::EnumDescriptor* e = registry.findEnum(name)) {
        for (int i = 0; i < e->value_count(); ++i) {
            lua_pushlstring(L, e->value(i)->name().data(), e->value(i)->name().size());
            lua_pushnumber(L, e->value(i)->number());
            appendRow(L, rows, rows);
        }
    } else {
        args.fail(1, "unknown type '" + std::string(name) + "'");
    }
    return pushRowsIterator(L, rows);
}

int field(lua_State* L) {
    const LuaArgs args(L, "pb.field");
    const std::string_view typeName = args.string(1);
    const std::string fieldName(args.string(2));
    const SchemaRegistry& registry = registryOf(L);
    if (const gp::Descriptor* message = registry.findMessage(typeName)) {
        const gp::FieldDescriptor* f = message->FindFieldByName(fieldName);
        if (f != nullptr) return pushFieldInfo(L, f);
    } else if (const gp::EnumDescriptor* e = registry.findEnum(typeName)) {
        const gp::EnumValueDescriptor* value = e->FindValueByName(fieldName);
        if (value != nullptr) {
            lua_pushlstring(L, value->name().data(), value->name().size());
            lua_pushnumber(L, value->number());
            return 2;
        }
    } else {
        args.fail(1, "unknown type '" + std::string(typeName) + "'");
    }
    lua_pushnil(L);
    return 1;
}

// A name gives its number, a number its name; nil when the enum has no such value.
int enumValue(lua_State* L) {
    const LuaArgs args(L, "pb.enum");
    const std::string_view typeName = args.string(1);
    const gp::EnumDescriptor* e = registryOf(L).findEnum(typeName);
    if (e == nullptr) args.fail(1, "unknown enum type '" + std::string(typeName) + "'");
    if (lua_type(L, 2) == LUA_TSTRING) {
        const gp::EnumValueDescriptor* value = e->FindValueByName(std::string(args.string(2)));
        value != nullptr ? lua_pushnumber(L, value->number()) : lua_pushnil(L);
        return 1;
    }
    if (lua_type(L, 2) != LUA_TNUMBER) args.typeError(2, "string or number");
    const auto number = static_cast<int>(args.integer(2, INT32_MIN, INT32_MAX));
    const gp::EnumValueDescriptor* value = e->FindValueByNumber(number);
    value != nullptr ? lua_pushstring(L, value->name().c_str()) : lua_pushnil(L);
    return 1;
}

// ---- hex ----

int tohex(lua_State* L) {
    const LuaArgs args(L, "pb.tohex");
    const std::string_view bytes = args.string(1);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (!out.empty()) out += ' ';
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whitespace between digits is allowed (what tohex writes reads back).
int fromhex(lua_State* L) {
    const LuaArgs args(L, "pb.fromhex");
    const std::string_view hex = args.string(1);
    std::string out;
    int high = -1;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        const char c = hex[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        const int digit = hexDigit(c);
        if (digit < 0) args.fail(1, "invalid hex digit at position " + std::to_string(i + 1));
        if (high < 0) {
            high = digit;
        } else {
            out += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    if (high >= 0) args.fail(1, "odd number of hex digits");
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

int open(lua_State* L) {
    createRegistry(L);
    static const luaL_Reg kFunctions[] = {
        {"load", luaEntry<load>},
        {"loadfile", luaEntry<loadfile>},
        {"loadproto", luaEntry<loadproto>},
        {"clear", luaEntry<clear>},
        {"encode", luaEntry<encode>},
        {"decode", luaEntry<decode>},
        {"defaults", luaEntry<defaults>},
        {"types", luaEntry<types>},
        {"type", luaEntry<type>},
        {"fields", luaEntry<fields>},
        {"field", luaEntry<field>},
        {"enum", luaEntry<enumValue>},
        {"tohex", luaEntry<tohex>},
        {"fromhex", luaEntry<fromhex>},
        {nullptr, nullptr},
    };
    return LuaModule::open(L, "pb", kFunctions);
}

} // namespace

} // namespace pb

extern "C" int luaopen_pb(lua_State* L) { return pb::luaEntry<pb::open>(L); }
